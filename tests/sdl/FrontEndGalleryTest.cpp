// The front end drawn for real by the game's engine on the real host: the main menu with a player, and
// over it the new-player dialog, the player list, the options, the duel options and the exit question,
// each once its "show" has ended. The pictures are saved under build/gallery (menu.png, new_player.png,
// select_player.png, options.png, duel_options.png, exit_question.png) for the eye; the test checks
// the look the data set promises: a night-blue sky at the top corners, and a warm parchment panel at
// the screen's centre under every dialog.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/CFEngine.h"
#include "engine/core/CFScreen.h"
#include "game/play/CDuelOptions.h"
#include "game/play/CProfileStore.h"
#include "game/play/CYesNo.h"
#include "game/shell/CMainMenu.h"
#include "game/shell/COptions.h"
#include "game/shell/CSelectPlayer.h"
#include "platform/host/sdl/CSdlHost.h"
#include "tests/sdl/GalleryEngine.h"
#include "tests/support/TestFiles.h"

namespace {

// A dialog drawn over the menu: updated every frame, drawn after the menu.
struct Overlay {
    std::function<void(float)> update;
    std::function<void()> render;
    int frames = 0;
    void OnUpdate(float dt) {
        if (update) {
            update(dt);
        }
        if (++frames >= 90) { // every "show" has ended
            CFEngine::GetInstance()->Quit();
        }
    }
};

template <typename Dialog>
void Attach(Overlay* overlay, Dialog* dialog) {
    overlay->update = [dialog](float dt) { dialog->Update(dt); };
    overlay->render = [dialog] { dialog->Render(); };
}

float Red(u32 pixel) {
    return static_cast<float>((pixel >> 16) & 0xFFu);
}
float Blue(u32 pixel) {
    return static_cast<float>(pixel & 0xFFu);
}

class FrontEndGallery : public ::testing::TestWithParam<const char*> {};

TEST_P(FrontEndGallery, MenuAndDialogsShowTheirLook) {
    const std::string name = GetParam();
    CTempFolder data;
    CEnvironmentVariable dataHome("XDG_DATA_HOME", data.Path());
    CGalleryEngine gallery("Runeweave 2 front end");
    CFEngine* engine = gallery.Engine();
    ASSERT_NE(engine, nullptr);
    CProfileStore profiles;
    profiles.SetSaveAtExit(false);
    if (name != "new_player") {
        profiles.CreateProfile("MIRA");
        profiles.CreateProfile("Oswin");
        profiles.GetProfile(1)->SetTotalScore(1234567);
        profiles.SetCurrentProfile(0);
    }
    engine->SetScreen(new CMainMenu(), 0, 1.0f);
    Overlay overlay;
    std::unique_ptr<COptions> options;
    std::unique_ptr<CSelectPlayer> list;
    std::unique_ptr<CDuelOptions> duel;
    std::unique_ptr<CYesNo> question;
    if (name == "options") {
        options = std::make_unique<COptions>();
        Attach(&overlay, options.get());
    } else if (name == "select_player") {
        list = std::make_unique<CSelectPlayer>();
        Attach(&overlay, list.get());
    } else if (name == "duel_options") {
        duel = std::make_unique<CDuelOptions>();
        Attach(&overlay, duel.get());
    } else if (name == "exit_question") {
        question = std::make_unique<CYesNo>();
        Attach(&overlay, question.get());
    }
    // The pointer rests in the top-right corner, away from every button and panel.
    SDL_WarpMouseInWindow(static_cast<CSdlHost*>(engine->GetHge())->GetWindow(), 796, 4);
    engine->m_updateEvent += MakeDelegate(&overlay, &Overlay::OnUpdate);
    engine->Run();

    Hge* hge = engine->GetHge();
    ASSERT_TRUE(hge->BeginScene(0));
    hge->Clear(0xFF000000u);
    engine->GetScreen()->Render();
    if (overlay.render) {
        overlay.render();
    }
    std::vector<u32> pixels;
    ASSERT_TRUE(static_cast<CSdlHost*>(hge)->ReadScenePixels(0, 0, 800, 600, &pixels));
    hge->EndScene();
    EXPECT_TRUE(CGalleryEngine::SavePicture(pixels, (name + ".png").c_str()));

    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x)]; };
    for (int x : {20, 780}) {
        u32 sky = at(x, 20);
        EXPECT_NE(sky & 0xFFFFFFu, 0u) << "the menu landscape fills the screen";
        EXPECT_GT(Blue(sky), Red(sky)) << "night-blue sky at x " << x;
    }
    if (name != "menu") {
        // The panel's parchment: warm and light at the screen's centre, where every dialog sits.
        float red = 0, blue = 0;
        for (int dx = -40; dx <= 40; dx += 20) {
            red += Red(at(400 + dx, 300));
            blue += Blue(at(400 + dx, 300));
        }
        EXPECT_GT(red, blue) << "parchment under the dialog";
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, FrontEndGallery,
                         ::testing::Values("menu", "new_player", "select_player", "options", "duel_options",
                                           "exit_question"));

} // namespace
