// The data set's shared widgets drawn for real by the game's engine on the real host: buttons in their
// states, a check box, a dialog body, a slider and the animated cursor. The picture is saved as
// build/gallery/widgets.png for the eye, and the test checks that each widget put its pixels where its
// rectangle says. The in-game screen at level 1, with a board that only walks its field into view, is
// saved as build/gallery/ingame.png; the two bonus games mid-game, each with its first lesson's window and
// arrow, as build/gallery/bonus_51.png (colour groups), bonus_52.png (the item train) and bonus_53.png (catch
// the real items). The level's end: the statistics window with its counted rows and a level picture, and a
// rank notice, as build/gallery/statistics.png and rank.png. A new player's level 1 with the tutorial's
// question and then its lesson, the hint blinking a chain, and a tornado in flight on level 23, as
// build/gallery/tutorial.png, lesson.png, blink.png and tornado.png.
#include <gtest/gtest.h>

#include <functional>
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
#include "game/play/CBoardCell.h"
#include "game/play/CCellBlink.h"
#include "game/play/CChip.h"
#include "game/play/CGameField.h"
#include "game/play/CTornadoItem.h"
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
    for (int level : {51, 52, 53}) {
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

// Runs the frames of a scene until `done` says so (or 6000 frames pass), then ends the run.
struct SceneRunner {
    std::function<bool(CGameField*)> done;
    int frames = 0;
    void OnUpdate(float) {
        CGameProcess* game = CGameProcess::GetInstance();
        CGameField* field = game != nullptr ? game->GetField() : nullptr;
        if ((field != nullptr && done(field)) || ++frames >= 6000) {
            CFEngine::GetInstance()->Quit();
        }
    }
};

// Plays `level` for a new player in a real window until `done`, then saves the picture as `file`.
void ShootLevel(int level, const char* file, const std::function<void(PlayerProfile*)>& profile,
                const std::function<bool(CGameField*)>& done, std::vector<u32>* pixels) {
    CGalleryEngine gallery("Runeweave 2 gallery");
    CFEngine* engine = gallery.Engine();
    ASSERT_NE(engine, nullptr);
    CProfileStore profiles;
    profiles.SetSaveAtExit(false);
    profiles.CreateProfile("Gallery");
    profile(profiles.GetCurrentProfile());
    CLevelStore levels;
    CGameProcess::SetCurrentLevel(level);
    auto* game = new CGameProcess(false, 0);
    ASSERT_TRUE(game->IsPlayable());
    engine->SetScreen(game, 0, 1.0f);
    SDL_WarpMouseInWindow(static_cast<CSdlHost*>(engine->GetHge())->GetWindow(), 790, 590);
    engine->GetHge()->SetRandomSeed(11);
    SceneRunner runner;
    runner.done = done;
    engine->m_updateEvent += MakeDelegate(&runner, &SceneRunner::OnUpdate);
    engine->Run();
    ASSERT_LT(runner.frames, 6000) << file;
    ASSERT_TRUE(gallery.DrawScreen(pixels));
    EXPECT_TRUE(CGalleryEngine::SavePicture(*pixels, file));
    engine->ReleaseScreen();
    CGameProcess::SetCurrentLevel(1);
}

u32 At(const std::vector<u32>& pixels, float x, float y) {
    return pixels[static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x)] & 0xFFFFFFu;
}

// Level 1 for a new player: the question with its two buttons on the parchment beside the character;
// then, answered, the lesson with the mouse on the lesson's cell and the button to see it again.
TEST(DataSetGallery, TutorialWindowsOnLevelOne) {
    CTempFolder data;
    CEnvironmentVariable dataFolder("XDG_DATA_HOME", data.Path());
    std::vector<u32> pixels;
    int waited = 0;
    float bx = 0.0f, by = 0.0f, bw = 0.0f, bh = 0.0f;
    ShootLevel(
        1, "tutorial.png", [](PlayerProfile*) {},
        [&](CGameField* field) {
            if (field->GetTutorialStep() != CGameField::TUTORIAL_QUESTION || ++waited < 30) {
                return false;
            }
            field->GetTutorialButton(0)->GetRect(&bx, &by, &bw, &bh);
            return true;
        },
        &pixels);
    ASSERT_FALSE(pixels.empty());
    EXPECT_GT(bw, 40.0f);
    EXPECT_GT(bx, 150.0f);
    EXPECT_LT(bx + bw, 420.0f) << "the buttons lie on the window";
    EXPECT_NE(At(pixels, bx + bw / 2, by + bh / 2), At(pixels, 285.0f, 100.0f)) << "a face, not parchment";

    waited = 0;
    ShootLevel(
        1, "lesson.png", [](PlayerProfile* profile) { profile->SetOneTimeFlag(209, true); },
        [&](CGameField* field) {
            CFButton* replay = field->GetTutorialButton(0);
            return field->GetTutorialStep() == CGameField::TUTORIAL_FIRST_CHAIN && replay != nullptr &&
                   replay->IsVisible() && ++waited > 10;
        },
        &pixels);
    ASSERT_FALSE(pixels.empty());
}

// The hint blinks a possible chain once the player has waited; a tornado flies over level 23's board.
TEST(DataSetGallery, HintBlinkAndTornado) {
    CTempFolder data;
    CEnvironmentVariable dataFolder("XDG_DATA_HOME", data.Path());
    auto noTips = [](PlayerProfile* profile) {
        for (int flag = 209; flag <= 233; ++flag) {
            profile->SetOneTimeFlag(flag, true);
        }
    };
    std::vector<u32> pixels;
    float cx = 0.0f, cy = 0.0f;
    ShootLevel(
        1, "blink.png", noTips,
        [&](CGameField* field) {
            for (const CCellBlink::Entry& entry : field->GetCellBlink()->GetEntries()) {
                if (entry.started != 0 && entry.blink->GetCurrentFrame() >= 3) {
                    cx = entry.blink->GetX();
                    cy = entry.blink->GetY();
                    return true;
                }
            }
            return false;
        },
        &pixels);
    ASSERT_FALSE(pixels.empty());
    EXPECT_GT(cx, 0.0f);

    bool released = false;
    int flying = 0;
    CFVector tornado{0.0f, 0.0f};
    ShootLevel(
        23, "tornado.png", noTips,
        [&](CGameField* field) {
            if (!released && field->IsPlayersTurn()) {
                // The level's tornado waits in the centre: a chain of it and two chips of one colour.
                CBoardCell* item = nullptr;
                for (CBoardCell* cell : field->GetCells()) {
                    if (cell->GetChip() != nullptr && cell->GetChip()->GetType() == CChip::TYPE_TORNADO) {
                        item = cell;
                    }
                }
                if (item == nullptr) {
                    return true;
                }
                CBoardCell* next = item->GetNeighbours()[0];
                CBoardCell* last = next->GetNeighbours()[0] != item ? next->GetNeighbours()[0] : next->GetNeighbours()[1];
                field->CreateChip(next, true, CChip::TYPE_PLAIN, 0);
                field->CreateChip(last, true, CChip::TYPE_PLAIN, 0);
                for (CBoardCell* cell : {item, next, last}) {
                    field->TryAddToChain(cell, true);
                }
                field->ResolveReleasedChain();
                released = true;
            }
            if (field->GetState() == CGameField::STATE_ITEM_MOTION && CTornadoItem::GetCurrent() != nullptr &&
                ++flying >= 12) {
                tornado = CTornadoItem::GetCurrent()->GetPos();
                return true;
            }
            return false;
        },
        &pixels);
    ASSERT_FALSE(pixels.empty());
    EXPECT_GT(flying, 0) << "the tornado flew";
    EXPECT_GT(tornado.x, 0.0f);
}

} // namespace
