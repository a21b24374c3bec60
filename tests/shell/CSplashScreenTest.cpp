// The splash screen: the settings keys in order, the fade timing, pictures that cannot be loaded, and the
// request for the loading screen.
#include <string>

#include "game/shell/CSplashScreen.h"
#include "platform/host/common/CHostSettings.h"
#include "tests/shell/ShellFixture.h"

namespace {

class SplashTest : public ShellFixture {
protected:
    CSplashScreen* StartSplash(const std::string& settings) {
        Host()->GetSettings().LoadFromText(settings);
        m_queue->build = [](int id) -> CFScreen* { return id == 0 ? new CSplashScreen() : nullptr; };
        m_queue->RequestScreen(0);
        m_queue->ProcessRequests(0.0f);
        return static_cast<CSplashScreen*>(Engine()->GetScreen());
    }
    bool LoadingRequested() const { return m_queue->created.back() == 1; }
};

TEST_F(SplashTest, KeysAreReadInOrderWithGapsAndTheLoadingScreenFollows) {
    CSplashScreen* splash = StartSplash("[Splash]\nfile1=gfx/splash/title.png\nfile3=gfx/splash/studio.jp2\n");
    // Frames of 1/8 s: the fade in takes 4 frames, the hold 16 and the fade out 4.
    Host()->SetDefaultDelta(0.125f);
    Host()->RunFrames(1);
    EXPECT_EQ(splash->GetCounter(), 1);
    EXPECT_TRUE(splash->IsShowingPicture());
    EXPECT_EQ(splash->GetState(), 2);
    Host()->RunFrames(4);
    EXPECT_EQ(splash->GetState(), 3);
    Host()->RunFrames(16);
    EXPECT_EQ(splash->GetState(), 4);
    Host()->RunFrames(4);
    EXPECT_EQ(splash->GetState(), 1);
    EXPECT_FALSE(splash->IsShowingPicture());
    Host()->RunFrames(1); // one frame reads file2 (empty) and file3
    EXPECT_EQ(splash->GetCounter(), 3);
    EXPECT_TRUE(splash->IsShowingPicture());
    EXPECT_FALSE(LoadingRequested());
    Host()->RunFrames(24);
    EXPECT_FALSE(LoadingRequested());
    Host()->RunFrames(1);
    EXPECT_EQ(splash->GetCounter(), 9) << "one frame reads file4 to file9";
    Host()->RunFrames(1);
    EXPECT_TRUE(LoadingRequested());
}

TEST_F(SplashTest, NoSectionRequestsTheLoadingScreenAtOnce) {
    CSplashScreen* splash = StartSplash("");
    Host()->RunFrames(1);
    EXPECT_EQ(splash->GetCounter(), 9);
    Host()->RunFrames(1);
    EXPECT_TRUE(LoadingRequested());
}

TEST_F(SplashTest, FadeAlphaIsTakenBeforeTheTimeGoesDown) {
    CSplashScreen* splash = StartSplash("[Splash]\nfile1=gfx/splash/title.png\n");
    Host()->QueueDeltas({0.1f, 0.1f, 0.6f, 2.5f, 0.1f});
    Host()->RunFrames(1); // picture found
    Host()->RunFrames(1);
    EXPECT_EQ(splash->GetAlpha(), 0);
    Host()->RunFrames(1); // a long frame ends the fade at once; its alpha is the one before
    EXPECT_EQ(splash->GetAlpha(), static_cast<int>((1.0f - 0.4f / 0.5f) * 255.0f));
    EXPECT_EQ(splash->GetState(), 3);
    Host()->RunFrames(1);
    EXPECT_EQ(splash->GetAlpha(), 255);
    EXPECT_EQ(splash->GetState(), 4);
    Host()->RunFrames(1);
    EXPECT_EQ(splash->GetAlpha(), 255) << "fade out starts from full";
    // The picture is drawn with its alpha on all four corners.
    auto quads = Host()->GetQuads();
    ASSERT_FALSE(quads.empty());
    for (const HostVertex& v : quads.back().v) {
        EXPECT_EQ(v.col, (static_cast<u32>(splash->GetAlpha()) << 24) | 0xFFFFFFu);
    }
}

TEST_F(SplashTest, PictureThatCannotLoadIsSkipped) {
    CSplashScreen* splash = StartSplash("[Splash]\nfile1=gfx/splash/missing.png\nfile2=gfx/splash/title.png\n");
    Host()->RunFrames(1);
    EXPECT_EQ(splash->GetCounter(), 2);
    EXPECT_TRUE(splash->IsShowingPicture());
    EXPECT_TRUE(Host()->GetLog().Contains("gfx/splash/missing.png cannot be loaded"));
}

} // namespace
