// The loading screen on the real data set: one texture per frame with the progress bar following, then
// the whole sound table under its numbers, the volumes applied, and the main menu requested.
#include <string>

#include "engine/assets/CFAnimation.h"
#include "engine/core/CFSound.h"
#include "game/play/records/CProfileStore.h"
#include "game/shell/CLoading.h"
#include "tests/shell/ShellFixture.h"

namespace {

// The queue builds CLoading only for number 1. The frame run here both switches to it and runs its
// first update, so one texture step has already been taken when this returns.
class LoadingTest : public ShellFixture {
protected:
    CLoading* StartLoading() {
        m_queue->build = [](int id) -> CFScreen* { return id == 1 ? new CLoading() : nullptr; };
        m_queue->RequestScreen(1);
        Host()->RunFrames(1);
        return static_cast<CLoading*>(Engine()->GetScreen());
    }
};

TEST_F(LoadingTest, OneTexturePerFrameThenSoundsAndTheMainMenu) {
    m_queue->build = [](int id) -> CFScreen* { return id == 1 ? new CLoading() : nullptr; };
    m_queue->RequestScreen(1);
    // Build the screen without running its update yet, to see its starting state.
    m_queue->ProcessRequests(0.0f);
    auto* loading = static_cast<CLoading*>(Engine()->GetScreen());
    ASSERT_NE(loading, nullptr);
    int n = Resources()->GetTextureCount();
    ASSERT_GT(n, 2);
    EXPECT_EQ(loading->GetTextureCount(), n);
    EXPECT_FLOAT_EQ(loading->GetLastProgressFrame(), 0.0f);
    Host()->ClearSoundCalls();

    for (int k = 1; k <= n; ++k) {
        Host()->RunFrames(1);
        EXPECT_EQ(loading->GetNextTexture(), k);
        // Progress is k / n of 98.9999. When k = n it is 98.9999, so the bar's frame, cut to int,
        // reaches 98 and never 99. With n = 4, k = 1 gives 24.749975, which is frame 24.
        float expected = static_cast<float>(k) / static_cast<float>(n) * 100.0f / 100.0f * 98.9999f;
        EXPECT_FLOAT_EQ(loading->GetLastProgressFrame(), expected) << k;
        EXPECT_EQ(loading->GetProgressAnimation()->GetCurrentFrame(), static_cast<int>(expected)) << k;
        EXPECT_EQ(m_queue->IsEmpty(), k < n) << "the main menu is asked for in the frame of the last texture";
    }
    // One more frame turns the pending request into a built screen number 2.
    Host()->RunFrames(1);
    EXPECT_EQ(m_queue->created.back(), 2);
    EXPECT_NE(Engine()->GetSnapshotTarget(), 0u) << "the snapshot target is made again";
    for (int i = 0; i < n; ++i) {
        EXPECT_NE(Resources()->GetTextureEntry(i)->texture, 0u) << Resources()->GetTextureEntry(i)->file;
    }

    CFSound* sound = Engine()->GetSound();
    for (int i = 0; i < CLoading::EFFECT_COUNT; ++i) {
        ASSERT_NE(sound->FindEffect(i), nullptr) << CLoading::EFFECT_FILES[i];
    }
    for (int i = 0; i < CLoading::MUSIC_COUNT; ++i) {
        EXPECT_NE(sound->FindMusic(i), nullptr) << "music " << i;
    }
    for (int i = 0; i < CLoading::AMBIENCE_COUNT; ++i) {
        EXPECT_NE(sound->FindAmbience(i), nullptr) << "ambience " << i;
    }
    int loads = 0;
    // rfind with position 0 only matches at the start, so this counts effect and stream loads
    // whose file lies under sfx/.
    for (const auto& call : Host()->GetSoundCalls()) {
        loads += (call.op == "LoadEffect" || call.op == "LoadStream") && !call.file.empty() &&
                         call.file.rfind("sfx/", 0) == 0
                     ? 1
                     : 0;
    }
    EXPECT_EQ(loads, 34 + 8 + 5);
    // Extra frames must not register the table a second time, which would fill the slot just past
    // EFFECT_COUNT.
    Host()->RunFrames(3);
    EXPECT_EQ(sound->FindEffect(CLoading::EFFECT_COUNT), nullptr) << "the table is registered once";
}

// Entry 0 is loaded already and the last entry is skipped, yet each still takes one step.
// StartLoading's frame plus n − 1 more frames reach next texture n, the last texture stays
// unloaded, and the main menu is still requested.
TEST_F(LoadingTest, SkippedOrLoadedTexturesStillCountAsSteps) {
    // The splash module's textures are loaded already; skip the last texture of the script too.
    int n = Resources()->GetTextureCount();
    EXPECT_NE(Resources()->GetTextureEntry(0)->texture, 0u);
    CFResource::AddPreloadSkip(Resources()->GetTextureEntry(n - 1)->file);
    CLoading* loading = StartLoading();
    Host()->RunFrames(n - 1);
    EXPECT_EQ(loading->GetNextTexture(), n);
    EXPECT_EQ(Resources()->GetTextureEntry(n - 1)->texture, 0u);
    EXPECT_FALSE(m_queue->IsEmpty());
}

TEST_F(LoadingTest, VolumesWithoutAPlayerAreTheDefaults) {
    // An empty temporary folder set as XDG_DATA_HOME leaves the profile store with no player, so
    // the volumes fall back to 25, 50 and 100.
    CTempFolder data;
    ::setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
    auto* profiles = new CProfileStore();
    // Saving at exit is off, so deleting the store below writes nothing into the temporary folder.
    profiles->SetSaveAtExit(false);
    CLoading* loading = StartLoading();
    // StartLoading's frame plus one frame per texture is enough to get through every texture and
    // into the sound step.
    Host()->RunFrames(Resources()->GetTextureCount());
    (void)loading;
    CFSound* sound = Engine()->GetSound();
    EXPECT_EQ(sound->GetMusicVolume(), 25);
    EXPECT_EQ(sound->GetAmbienceVolume(), 50);
    EXPECT_EQ(sound->GetEffectsVolume(), 100);
    delete profiles;
    ::unsetenv("XDG_DATA_HOME");
}

} // namespace

namespace {

// A data set without a single texture: the first update goes straight to the sounds and the main menu.
TEST(LoadingWithoutTextures, FirstUpdateFinishes) {
    CTestEngine engine;
    // The script makes the splash_screen module with two effects and no texture, so
    // GetTextureCount is 0 from the start.
    engine.Folder().Write("effects/effects.as", R"(
void LoadAnimations(CFResource@ r)
{
    r.CreateModule("splash_screen");
    r.CreateEffect("background", 1, 100);
    r.CreateEffect("loading", 99, 990);
}
)");
    // The engine is pointed at the temporary folder so that the relative script path resolves
    // against it.
    CWorkingDirectory cwd(engine.Folder().Path());
    engine.Engine()->InitResources("effects/effects.as");
    auto* queue = new CTestScreenQueue();
    queue->build = [](int id) -> CFScreen* { return id == 1 ? new CLoading() : nullptr; };
    engine.Engine()->SetScreenQueue(queue);
    queue->RequestScreen(1);
    engine.Host()->RunFrames(1);
    auto* loading = static_cast<CLoading*>(engine.Engine()->GetScreen());
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->GetTextureCount(), 0);
    EXPECT_FALSE(queue->IsEmpty()) << "the main menu is asked for in the first update";
    // The request made in the first update is built on the next frame.
    engine.Host()->RunFrames(1);
    EXPECT_EQ(queue->created.back(), 2);
}

} // namespace
