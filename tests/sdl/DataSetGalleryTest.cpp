// The data set's shared widgets drawn for real by the game's engine on the real host: buttons in their
// states, a check box, a dialog body, a slider and the animated cursor. The picture is saved as
// build/gallery/widgets.png for the eye, and the test checks that each widget put its pixels where its
// rectangle says. The in-game screen at level 1, with a board that only walks its field into view, is
// saved as build/gallery/ingame.png; the five bonus games mid-game, each with its first lesson's window and
// arrow, as build/gallery/bonus_51.png (colour groups), bonus_52.png (the item train), bonus_53.png (catch
// the real items), bonus_54.png (collect the chips, avoid the ghosts) and bonus_55.png (shoot the ghosts). The level's end: the statistics window with its counted rows and a level picture, and a
// rank notice, as build/gallery/statistics.png and rank.png.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFResource.h"
#include "engine/core/CFEngine.h"
#include "engine/core/CFMouse.h"
#include "engine/core/CFScreen.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFCheckBox.h"
#include "engine/gui/CFObjectController.h"
#include "engine/gui/CFSlider.h"
#include "engine/assets/CFAnimationLayer.h"
#include "game/play/CGameField.h"
#include "game/play/CGameProcess.h"
#include "game/play/CLevelBase.h"
#include "game/play/CBoardMessage.h"
#include "game/play/CBonusBoard.h"
#include "game/play/CLevelStatistics.h"
#include "game/play/CLevelStore.h"
#include "game/play/CProfileStore.h"
#include "platform/host/sdl/CSdlHost.h"
#include "tests/sdl/GalleryEngine.h"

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

TEST(DataSetGallery, SharedWidgetsDrawWhereTheirRectanglesAre) {
    CGalleryEngine gallery("Runeweave 2 gallery");
    CFEngine* engine = gallery.Engine();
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
    CFSlider slider;
    slider.AddTrack("Common", "slider_track")->SetPosition(180, 360, true);
    slider.SetValue(0.6f);

    for (auto& button : buttons) {
        engine->GetScreen()->GetController()->AddObject(button.get());
    }
    engine->GetScreen()->GetController()->AddObject(&off);
    engine->GetScreen()->GetController()->AddObject(&on);
    engine->GetScreen()->GetController()->AddObject(&dialog);
    engine->GetScreen()->GetController()->AddObject(&slider);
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

    EXPECT_TRUE(CGalleryEngine::SavePicture(pixels, "widgets.png"));

    // Every widget covers its own rectangle with something other than the background.
    auto pixel = [&](float x, float y) {
        return pixels[static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x)];
    };
    auto differs = [&](float x, float y) { return (pixel(x, y) & 0xFFFFFFu) != 0x101830u; };
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        float x, y, w, h;
        buttons[i]->GetRect(&x, &y, &w, &h);
        EXPECT_GT(w, 0.0f) << placed[i].effect;
        EXPECT_TRUE(differs(400 + placed[i].x, 300 + placed[i].y)) << placed[i].effect;
    }
    EXPECT_TRUE(differs(250, 420)) << "check box";
    // The slider: the thumb where its rectangle says, gold fill to its left, the dark groove to its right.
    float tx, ty, tw, th;
    slider.GetThumb()->GetRect(&tx, &ty, &tw, &th);
    EXPECT_NEAR(tx + tw / 2, 180 - 112 + 0.6f * 224, 1.0f);
    EXPECT_TRUE(differs(tx + tw / 2, ty + th / 2)) << "slider thumb";
    auto red = [&](float x, float y) { return (pixel(x, y) >> 16) & 0xFFu; };
    auto blue = [&](float x, float y) { return pixel(x, y) & 0xFFu; };
    EXPECT_GT(red(tx - 20, 360), blue(tx - 20, 360)) << "gold fill left of the thumb";
    EXPECT_LT(red(tx + tw + 20, 360), blue(tx + tw + 20, 360)) << "night-blue groove right of the thumb";
    EXPECT_TRUE(differs(703, 123)) << "the cursor's arrow below and right of its tip";

    engine->GetScreen()->GetController()->RemoveAll();
    buttons.clear();
}

// Draws a chain through cells 10, 11 and 12 once the board is in play, then ends the run.
struct ChainDrawer {
    CGameProcess* game = nullptr;
    int frames = 0;
    int chainAt = -1;
    void OnUpdate(float) {
        CGameField* field = game->GetField();
        ++frames;
        if (chainAt < 0 && field != nullptr && field->IsPlayersTurn()) {
            chainAt = frames;
            for (int n : {10, 11, 12}) { // level 1's tutorial chain
                field->TryAddToChain(field->GetCell(n), false);
            }
        }
        if ((chainAt >= 0 && frames >= chainAt + 20) || frames >= 5000) {
            CFEngine::GetInstance()->Quit();
        }
    }
};

TEST(DataSetGallery, InGameScreenAtLevelOne) {
    CGalleryEngine gallery("Runeweave 2 gallery");
    CFEngine* engine = gallery.Engine();
    ASSERT_NE(engine, nullptr);
    CLevelStore levels;
    CGameProcess::SetCurrentLevel(1);
    auto* game = new CGameProcess(false, 0);
    ASSERT_TRUE(game->IsPlayable());
    engine->SetScreen(game, 0, 1.0f);
    SDL_WarpMouseInWindow(static_cast<CSdlHost*>(engine->GetHge())->GetWindow(), 790, 590);
    // The field's spiral, the reveal colour by colour, then a chain drawn part-way.
    engine->GetHge()->SetRandomSeed(7);
    ChainDrawer drawer;
    drawer.game = game;
    engine->m_updateEvent += MakeDelegate(&drawer, &ChainDrawer::OnUpdate);
    engine->Run();
    ASSERT_NE(game->GetField(), nullptr);
    EXPECT_EQ(game->GetField()->GetState(), CLevelBase::STATE_PLAY);
    EXPECT_EQ(game->GetField()->GetChain().size(), 3u);

    Hge* hge = engine->GetHge();
    ASSERT_TRUE(hge->BeginScene(0));
    hge->Clear(0xFF000000u);
    engine->GetScreen()->Render();
    std::vector<u32> pixels;
    ASSERT_TRUE(static_cast<CSdlHost*>(hge)->ReadScenePixels(0, 0, 800, 600, &pixels));
    hge->EndScene();
    EXPECT_TRUE(CGalleryEngine::SavePicture(pixels, "ingame.png"));

    // The night sky fills the corner away from every panel; the cells show at the board's centre.
    u32 corner = pixels[590 * 800 + 790];
    EXPECT_NE(corner & 0xFFFFFFu, 0u);
    EXPECT_LT((corner >> 16) & 0xFF, (corner & 0xFF) + 40) << "blue, not red";
    EXPECT_NE(pixels[327 * 800 + 530], corner);
    CGameProcess::SetBoardFactory(&CGameProcess::CreateBoard);
}

// Ends the run once the bonus board has opened its first lesson and played on a little.
struct BonusWatcher {
    int frames = 0;
    int after = 0;
    void OnUpdate(float) {
        ++frames;
        CGameProcess* game = CGameProcess::GetInstance();
        auto* board = game != nullptr ? dynamic_cast<CBonusBoard*>(game->GetBoard()) : nullptr;
        if (board != nullptr && board->GetTutorialStep() != 0) {
            ++after;
        }
        if (after >= 20 || frames >= 1500) {
            CFEngine::GetInstance()->Quit();
        }
    }
};

TEST(DataSetGallery, BonusGamesMidGame) {
    CTempFolder data;
    CEnvironmentVariable dataFolder("XDG_DATA_HOME", data.Path());
    for (int level : {51, 52, 53, 54, 55}) {
        SCOPED_TRACE(level);
        CGalleryEngine gallery("Runeweave 2 gallery");
        CFEngine* engine = gallery.Engine();
        ASSERT_NE(engine, nullptr);
        CProfileStore profiles;
        profiles.SetSaveAtExit(false);
        profiles.CreateProfile("Gallery");
        CLevelStore levels;
        CGameProcess::SetCurrentLevel(level);
        auto* game = new CGameProcess(false, 0);
        ASSERT_TRUE(game->IsPlayable());
        engine->SetScreen(game, 0, 1.0f);
        SDL_WarpMouseInWindow(static_cast<CSdlHost*>(engine->GetHge())->GetWindow(), 790, 590);
        BonusWatcher watcher;
        engine->m_updateEvent += MakeDelegate(&watcher, &BonusWatcher::OnUpdate);
        engine->Run();
        auto* board = dynamic_cast<CBonusBoard*>(game->GetBoard());
        ASSERT_NE(board, nullptr);
        EXPECT_NE(board->GetTutorialStep(), 0);
        ASSERT_NE(board->GetTutorialArrow(), nullptr);

        Hge* hge = engine->GetHge();
        ASSERT_TRUE(hge->BeginScene(0));
        hge->Clear(0xFF000000u);
        engine->GetScreen()->Render();
        std::vector<u32> pixels;
        ASSERT_TRUE(static_cast<CSdlHost*>(hge)->ReadScenePixels(0, 0, 800, 600, &pixels));
        hge->EndScene();
        std::string name = "bonus_" + std::to_string(level) + ".png";
        EXPECT_TRUE(CGalleryEngine::SavePicture(pixels, name.c_str()));
        // The arrow's gold lies just above the cell it points at.
        float x = board->GetTutorialArrow()->GetX();
        float y = board->GetTutorialArrow()->GetY() - 40.0f;
        u32 arrow = pixels[static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x)];
        EXPECT_GT((arrow >> 16) & 0xFF, arrow & 0xFF) << "gold, not night blue";
        engine->ReleaseScreen();
    }
}

// Opens (module, "main") as the board does, plays its "show" to the end and saves what it draws.
void ShootWindow(CFEngine* engine, const char* module, const char* file, std::vector<u32>* pixels) {
    engine->GetResources()->LoadModule(module, -1);
    CBoardMessage message(module, "main");
    CLevelStatistics statistics;
    bool counted = std::string(module) == "Regular_levels_Statistics";
    if (counted) {
        // As after level 8: its picture (child 0 at frame 1), the rows counting up to these figures.
        CFAnimation* layout = message.GetAnimation();
        layout->SetChildrenFollow(false);
        for (int i = 0; i < CLevelStatistics::PICTURES; ++i) {
            layout->GetSubstituted(CLevelStatistics::PICTURE_OBJECT, i)->SetVisible(false, true);
        }
        CFAnimation* picture = layout->GetSubstituted(CLevelStatistics::PICTURE_OBJECT, 0);
        picture->SetVisible(true, true);
        picture->SetChildrenFollow(true);
        picture->SetFrame(1.0f, true, false);
        statistics.Fill(false, {7, 4, 180, 95, 12840});
    }
    for (int frame = 0; frame < 600 && message.GetPhase() != CBoardMessage::PHASE_WAITING; ++frame) {
        message.Update(1.0f / 60.0f);
        if (counted) {
            statistics.Advance(1.0f / 60.0f, message.GetAnimation()->GetCurrentFrame());
            statistics.WriteTexts();
        }
    }
    for (int frame = 0; frame < 60; ++frame) {
        message.Update(1.0f / 60.0f);
        if (counted) {
            statistics.Advance(1.0f / 60.0f, message.GetAnimation()->GetCurrentFrame());
            statistics.WriteTexts();
        }
    }
    EXPECT_EQ(message.GetPhase(), CBoardMessage::PHASE_WAITING) << module;
    EXPECT_NE(message.GetButton(0), nullptr) << module;
    Hge* hge = engine->GetHge();
    ASSERT_TRUE(hge->BeginScene(0));
    hge->Clear(0xFF101830u);
    message.Render();
    ASSERT_TRUE(static_cast<CSdlHost*>(hge)->ReadScenePixels(0, 0, 800, 600, pixels));
    hge->EndScene();
    EXPECT_TRUE(CGalleryEngine::SavePicture(*pixels, file));
}

TEST(DataSetGallery, LevelEndWindows) {
    CGalleryEngine gallery("Runeweave 2 gallery");
    CFEngine* engine = gallery.Engine();
    ASSERT_NE(engine, nullptr);
    engine->GetResources()->LoadModule("Common", -1);
    engine->SetScreen(new CFScreen(), 0, 1.0f);
    std::vector<u32> pixels;
    ShootWindow(engine, "Regular_levels_Statistics", "statistics.png", &pixels);
    ASSERT_EQ(pixels.size(), 800u * 600u);
    // Parchment at the window's centre: warm, red above blue.
    u32 centre = pixels[300 * 800 + 400];
    EXPECT_GT((centre >> 16) & 0xFF, (centre & 0xFF) + 30) << "parchment";
    ShootWindow(engine, "Get_Rank_Before_3", "rank.png", &pixels);
    centre = pixels[380 * 800 + 400];
    EXPECT_GT((centre >> 16) & 0xFF, (centre & 0xFF) + 30) << "parchment below the emblem";
}

} // namespace
