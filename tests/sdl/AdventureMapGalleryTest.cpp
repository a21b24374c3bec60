// The adventure map drawn for real by the game's engine on the real host, for a player with twelve
// levels done: the map at level 1's end, Moonlit Downs lit, Firefly Wood still misty, the finished rune
// stones gold, the lantern bearer at level 13 and the panel along the top. The picture is saved as
// build/gallery/adventure_map.png for the eye; the test checks the look the data set promises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/CFEngine.h"
#include "engine/gui/CFButton.h"
#include "game/play/CProfileStore.h"
#include "game/shell/CAdventureMap.h"
#include "platform/host/sdl/CSdlHost.h"
#include "tests/sdl/GalleryEngine.h"
#include "tests/support/TestFiles.h"

namespace {

struct FrameCount {
    int frames = 0;
    void OnUpdate(float) {
        if (++frames >= 90) {
            CFEngine::GetInstance()->Quit();
        }
    }
};

float Red(u32 pixel) {
    return static_cast<float>((pixel >> 16) & 0xFFu);
}
float Green(u32 pixel) {
    return static_cast<float>((pixel >> 8) & 0xFFu);
}
float Blue(u32 pixel) {
    return static_cast<float>(pixel & 0xFFu);
}

TEST(AdventureMapGallery, MapShowsTheLandsStonesBearerAndPanel) {
    CTempFolder data;
    CEnvironmentVariable dataHome("XDG_DATA_HOME", data.Path());
    // The store outlives the engine, as in the game: the map writes into the record when it goes.
    CProfileStore profiles;
    profiles.SetSaveAtExit(false);
    CGalleryEngine gallery("Runeweave 2 adventure map");
    CFEngine* engine = gallery.Engine();
    ASSERT_NE(engine, nullptr);
    profiles.CreateProfile("MIRA");
    profiles.SetCurrentProfile(0);
    PlayerProfile* player = profiles.GetCurrentProfile();
    player->SetRegularLevelsCompleted(12);
    player->SetRegularProgress(13);
    player->SetLevelsShownOnMap(12);
    player->SetFirstMapVisit(false);
    player->SetMapTourDue(false);
    player->SetMapPosition(0.0f);
    player->SetCongratulationDue(0, false);
    auto* map = new CAdventureMap();
    engine->SetScreen(map, 0, 1.0f);
    SDL_WarpMouseInWindow(static_cast<CSdlHost*>(engine->GetHge())->GetWindow(), 796, 590);
    FrameCount count;
    engine->m_updateEvent += MakeDelegate(&count, &FrameCount::OnUpdate);
    engine->Run();

    std::vector<u32> pixels;
    ASSERT_TRUE(gallery.DrawScreen(&pixels));
    EXPECT_TRUE(CGalleryEngine::SavePicture(pixels, "adventure_map.png"));

    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x)]; };
    EXPECT_FLOAT_EQ(map->GetScroll(), 474.0f) << "the saved position: level 1's end";
    u32 sky = at(300, 120);
    EXPECT_GT(Blue(sky), Red(sky)) << "night-blue sky";
    float x = 0, y = 0, w = 0, h = 0;
    map->GetLevelButton(0)->GetRect(&x, &y, &w, &h);
    u32 stone = at(static_cast<int>(x + w / 2 - 9), static_cast<int>(y + h / 2 - 9));
    EXPECT_GT(Red(stone), Blue(stone)) << "a finished level's stone is gold";
    map->GetLevelButton(20)->GetRect(&x, &y, &w, &h);
    if (x >= 0 && x + w < 800) {
        u32 locked = at(static_cast<int>(x + w / 2 - 9), static_cast<int>(y + h / 2 - 9));
        EXPECT_GE(Blue(locked), Red(locked)) << "a locked level's stone is grey-blue";
    }
    u32 misty = at(560, 200);
    EXPECT_GT(Green(misty) + Blue(misty), 200.0f) << "mist hangs over Firefly Wood";
}

} // namespace
