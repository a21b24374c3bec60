// The loading screen on the real host with the real data set, silent and (where OpenAL Soft's null
// device can be chosen) with a mixing device: one texture per frame, and at its end every texture
// loaded, no picture decoded ahead left over, and every sound of the table registered under its number
// and playing when asked, although the effects' samples are decoded later, off the loading frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/app/CFEngine.h"
#include "engine/assets/CFResource.h"
#include "engine/core/CFSound.h"
#include "game/play/records/CProfileStore.h"
#include "game/shell/CLoading.h"
#include "game/shell/CMainMenu.h"
#include "game/shell/CScreenFactory.h"
#include "platform/host/sdl/CSdlHost.h"
#include "tests/sdl/GalleryEngine.h"
#include "tests/support/TestFiles.h"

namespace {

constexpr int MAX_FRAMES = 2000;

class LoadingScreen : public ::testing::TestWithParam<bool> {};

TEST_P(LoadingScreen, EveryTextureAndSoundIsReadyAtItsEnd) {
    const bool device = GetParam();
    if (device) {
        // OpenAL Soft reads its driver list once, when the first device opens in this process.
        ::setenv("ALSOFT_DRIVERS", "null", 1);
    }
    CTempFolder data;
    CEnvironmentVariable dataHome("XDG_DATA_HOME", data.Path());
    CProfileStore profiles;
    profiles.SetSaveAtExit(false);
    CGalleryEngine gallery("Runeweave 2 loading", device);
    CFEngine* engine = gallery.Engine();
    ASSERT_NE(engine, nullptr);
    auto* host = static_cast<CSdlHost*>(engine->GetHge());
    if (device && host->IsAudioSilent()) {
        GTEST_SKIP() << "OpenAL Soft's null device is not available here";
    }
    CFResource* resources = engine->GetResources();
    resources->LoadModule("splash_screen", -1);
    engine->SetScreenQueue(new CScreenFactory()); // it asks for the splash screen
    engine->GetScreenQueue()->RequestScreen(CScreenFactory::SCREEN_LOADING);

    int loadingFrames = 0;
    int frames = 0;
    for (; frames < MAX_FRAMES && dynamic_cast<CMainMenu*>(engine->GetScreen()) == nullptr; ++frames) {
        CFEngine::FrameFunc();
        loadingFrames += dynamic_cast<CLoading*>(engine->GetScreen()) != nullptr ? 1 : 0;
    }
    ASSERT_LT(frames, MAX_FRAMES) << "the main menu never came";
    ASSERT_GT(resources->GetTextureCount(), 0);
    EXPECT_EQ(loadingFrames, resources->GetTextureCount()) << "one texture per frame";
    for (int i = 0; i < resources->GetTextureCount(); ++i) {
        EXPECT_NE(resources->GetTextureEntry(i)->texture, 0u) << resources->GetTextureEntry(i)->file;
    }
    EXPECT_EQ(host->GetPrefetchedPictureCount(), 0u) << "every picture decoded ahead was taken";

    CFSound* sound = engine->GetSound();
    for (int id = 0; id < CLoading::EFFECT_COUNT; ++id) {
        ASSERT_NE(sound->FindEffect(id), nullptr) << CLoading::EFFECT_FILES[id];
        sound->PlayEffect(id);
        EXPECT_TRUE(sound->IsEffectPlaying(id)) << CLoading::EFFECT_FILES[id];
    }
    for (int id = 0; id < CLoading::MUSIC_COUNT; ++id) {
        ASSERT_NE(sound->FindMusic(id), nullptr) << "music " << id;
        sound->PlayMusic(id, false);
        EXPECT_TRUE(sound->IsMusicPlaying(id)) << "music " << id;
    }
    for (int id = 0; id < CLoading::AMBIENCE_COUNT; ++id) {
        ASSERT_NE(sound->FindAmbience(id), nullptr) << "ambience " << id;
        sound->PlayAmbience(id, false);
        EXPECT_TRUE(sound->IsAmbiencePlaying(id)) << "ambience " << id;
    }
    EXPECT_EQ(host->GetPendingEffectCount(), 0u) << "a played effect is decoded by then";
    sound->StopAll();
}

INSTANTIATE_TEST_SUITE_P(Mixers, LoadingScreen, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "OpenAlNullDevice" : "Silent";
                         });

} // namespace
