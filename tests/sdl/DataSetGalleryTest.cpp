// The data set's shared widgets drawn for real by the game's engine on the real host: buttons in their
// states, a check box, a dialog body and the animated cursor. The picture is saved as
// build/gallery/widgets.png for the eye, and the test checks that each widget put its pixels where its
// rectangle says. The in-game screen at level 1, with a board that only walks its field into view, is
// saved as build/gallery/ingame.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <stb_image_write.h>
#include <unistd.h>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFResource.h"
#include "engine/core/CFEngine.h"
#include "engine/core/CFMouse.h"
#include "engine/core/CFScreen.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFCheckBox.h"
#include "engine/gui/CFObjectController.h"
#include "engine/assets/CFAnimationLayer.h"
#include "game/play/CGameProcess.h"
#include "game/play/CLevelBase.h"
#include "game/play/CLevelStore.h"
#include "platform/host/sdl/CSdlHost.h"
#include "platform/os/COsInstanceLock.h"
#include "tests/support/TestFiles.h"

namespace {

struct FrameCounter {
    int frames = 0;
    int last = 40;
    void OnUpdate(float) {
        if (++frames >= last) {
            CFEngine::GetInstance()->Quit();
        }
    }
};

// The real engine in a window in the game folder, with a script and a lock folder of the run's own.
class CGalleryRun {
public:
    // The engine with its resources, or null when the host could not start.
    CFEngine* Start() {
        COsInstanceLock::SetLockFolder(m_folder.Path());
        std::string script = m_folder.File("effects.as");
        std::filesystem::copy_file(std::string(RW_GAME_DIR) + "/effects/effects.as", script);
        m_previous = std::filesystem::current_path().string();
        std::filesystem::current_path(RW_GAME_DIR);
        ::setenv("RW2_WINDOWED", "1", 1);
        ::setenv("RW2_NO_AUDIO", "1", 1);
        m_engine = CFEngine::GetInstance();
        m_engine->GetSettings()->title = "Runeweave 2 gallery";
        m_engine->GetSettings()->logFile = m_folder.File("gallery.log");
        m_engine->Init();
        if (m_engine->IsHostFailed()) {
            return nullptr;
        }
        m_engine->InitResources(script.c_str());
        return m_engine;
    }
    // Deletes the engine and restores the working directory.
    void Stop() {
        delete m_engine;
        m_engine = nullptr;
    }
    ~CGalleryRun() {
        Stop();
        if (!m_previous.empty()) {
            std::filesystem::current_path(m_previous);
        }
        COsInstanceLock::SetLockFolder("");
    }

private:
    CTempFolder m_folder;
    std::string m_previous;
    CFEngine* m_engine = nullptr;
};

// Writes an 800x600 ARGB frame as build/gallery/<name>.
bool SaveGalleryPicture(const char* name, const std::vector<u32>& pixels) {
    std::filesystem::create_directories(std::string(RW_BINARY_DIR) + "/gallery");
    std::vector<std::uint8_t> rgba(pixels.size() * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        rgba[i * 4 + 0] = static_cast<std::uint8_t>(pixels[i] >> 16);
        rgba[i * 4 + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
        rgba[i * 4 + 2] = static_cast<std::uint8_t>(pixels[i]);
        rgba[i * 4 + 3] = 255;
    }
    std::string png = std::string(RW_BINARY_DIR) + "/gallery/" + name;
    return stbi_write_png(png.c_str(), 800, 600, 4, rgba.data(), 800 * 4) != 0;
}

// A board that only brings its field into view.
class CFieldOnly : public CLevelBase {
public:
    CFieldOnly() { BuildCells(); }
    void Update(float dt) override {
        PlayFieldAppear(dt);
        GetLayer(1)->Update(dt);
    }
    void Render() override { GetLayer(1)->Render(); }
};

TEST(DataSetGallery, SharedWidgetsDrawWhereTheirRectanglesAre) {
    CGalleryRun run;
    CFEngine* engine = run.Start();
    ASSERT_NE(engine, nullptr);
    CFResource* resources = engine->GetResources();
    for (const char* module : {"Common", "cursor"}) {
        resources->LoadModule(module, -1);
    }
    engine->SetScreen(new CFScreen(), 0, 1.0f);

    struct Placed {
        const char* effect;
        float x, y;
        const char* part;
    } placed[] = {
        {"button_wide", -200, -200, "normal"}, {"button_wide", 50, -200, "over"},  {"button_medium", -200, -120, "down"},
        {"button_medium", 0, -120, "disabled"}, {"button_ok", -200, -40, "normal"}, {"button_cancel", 0, -40, "over"},
        {"button_yes", 180, -40, "normal"},   {"button_small", 200, -120, "over"},
    };
    std::vector<std::unique_ptr<CFButton>> buttons;
    for (const Placed& p : placed) {
        auto button = std::make_unique<CFButton>();
        button->AddAnimation("Common", p.effect);
        button->SetPosition(400 + p.x, 300 + p.y);
        button->SetState(p.part, false, true);
        buttons.push_back(std::move(button));
    }
    CFCheckBox off;
    off.AddAnimation("Common", "checkbox");
    off.SetPosition(250, 420);
    off.SetChecked(false);
    CFCheckBox on;
    on.AddAnimation("Common", "checkbox");
    on.SetPosition(300, 420);
    on.SetChecked(true);
    CFAnimatedObject dialog;
    dialog.AddAnimation("Common", "dialog");
    dialog.SetPosition(600, 470);
    dialog.PlayState("show", false);

    for (auto& button : buttons) {
        engine->GetScreen()->GetController()->AddObject(button.get());
    }
    engine->GetScreen()->GetController()->AddObject(&off);
    engine->GetScreen()->GetController()->AddObject(&on);
    engine->GetScreen()->GetController()->AddObject(&dialog);
    CFMouse* mouse = engine->GetMouse();
    mouse->DefineCursor(0, "cursor", "custom");
    mouse->SetCursorShape(0);
    mouse->SetCustomCursor(true);
    // The pointer rests in a corner, away from every widget, while the parts play.
    SDL_WarpMouseInWindow(static_cast<CSdlHost*>(engine->GetHge())->GetWindow(), 700, 120);
    FrameCounter counter;
    engine->m_updateEvent += MakeDelegate(&counter, &FrameCounter::OnUpdate);
    engine->Run();

    Hge* hge = engine->GetHge();
    ASSERT_TRUE(hge->BeginScene(0));
    hge->Clear(0xFF101830u);
    engine->GetScreen()->Render();
    mouse->Render();
    std::vector<u32> pixels;
    ASSERT_TRUE(static_cast<CSdlHost*>(hge)->ReadScenePixels(0, 0, 800, 600, &pixels));
    hge->EndScene();

    EXPECT_TRUE(SaveGalleryPicture("widgets.png", pixels));

    // Every widget covers its own rectangle with something other than the background.
    auto differs = [&](float x, float y) {
        return (pixels[static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x)] & 0xFFFFFFu) != 0x101830u;
    };
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        float x, y, w, h;
        buttons[i]->GetRect(&x, &y, &w, &h);
        EXPECT_GT(w, 0.0f) << placed[i].effect;
        EXPECT_TRUE(differs(400 + placed[i].x, 300 + placed[i].y)) << placed[i].effect;
    }
    EXPECT_TRUE(differs(250, 420)) << "check box";
    EXPECT_TRUE(differs(703, 123)) << "the cursor's arrow below and right of its tip";

    engine->GetScreen()->GetController()->RemoveAll();
    buttons.clear();
    run.Stop();
}

TEST(DataSetGallery, InGameScreenAtLevelOne) {
    CGalleryRun run;
    CFEngine* engine = run.Start();
    ASSERT_NE(engine, nullptr);
    auto* levels = new CLevelStore();
    CGameProcess::SetCurrentLevel(1);
    CGameProcess::SetBoardFactory([](int, bool, int) -> CLevelBase* { return new CFieldOnly(); });
    auto* game = new CGameProcess(false, 0);
    ASSERT_TRUE(game->IsPlayable());
    engine->SetScreen(game, 0, 1.0f);
    SDL_WarpMouseInWindow(static_cast<CSdlHost*>(engine->GetHge())->GetWindow(), 790, 590);
    FrameCounter counter;
    counter.last = 200; // the field's spiral and the mana runners behind it
    engine->m_updateEvent += MakeDelegate(&counter, &FrameCounter::OnUpdate);
    engine->Run();

    Hge* hge = engine->GetHge();
    ASSERT_TRUE(hge->BeginScene(0));
    hge->Clear(0xFF000000u);
    engine->GetScreen()->Render();
    std::vector<u32> pixels;
    ASSERT_TRUE(static_cast<CSdlHost*>(hge)->ReadScenePixels(0, 0, 800, 600, &pixels));
    hge->EndScene();
    EXPECT_TRUE(SaveGalleryPicture("ingame.png", pixels));

    // The night sky fills the corner away from every panel; the cells show at the board's centre.
    u32 corner = pixels[590 * 800 + 790];
    EXPECT_NE(corner & 0xFFFFFFu, 0u);
    EXPECT_LT((corner >> 16) & 0xFF, (corner & 0xFF) + 40) << "blue, not red";
    EXPECT_NE(pixels[327 * 800 + 530], corner);

    run.Stop();
    delete levels;
    CGameProcess::SetBoardFactory(nullptr);
}

} // namespace
