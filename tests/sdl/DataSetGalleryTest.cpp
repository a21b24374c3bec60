// The data set's shared widgets drawn for real by the game's engine on the real host: buttons in their
// states, a check box, a dialog body, a slider and the animated cursor. The picture is saved as
// build/gallery/widgets.png for the eye, and the test checks that each widget put its pixels where its
// rectangle says. (The screens themselves are the gallery's table, GalleryScreens.cpp.) The spell panel
// unrolled at level 42 with the swap chosen, as build/gallery/spells.png; a duel at the computer's highest
// strength with its pointer on the way to a cell, as duel_computer.png; the dialogs over the play at level
// 1 (in-game menu, a rules page, the tutorial screen, the no-more-moves question) as ingame_menu.png,
// rules.png, tutorial.png and no_moves.png; the bonus games window, a song, the song replay dialog and the
// trophy room as bonus_games.png, song.png, song_replay.png, trophy_room.png and trophy_welcome.png. A new
// player's level 1 with the tutorial's question and then its lesson, the hint blinking a chain, and a
// tornado in flight on level 23, as tutorial_question.png, lesson.png, blink.png and tornado.png.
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
#include "engine/gui/CFTooltip.h"
#include "engine/assets/CFAnimationLayer.h"
#include "game/play/CCellBlink.h"
#include "game/play/CChip.h"
#include "game/play/CTornadoItem.h"
#include "game/play/CGameField.h"
#include "game/play/CInGameParts.h"
#include "game/play/CIngameMenu.h"
#include "game/play/CNoMoreMoves.h"
#include "game/play/CRules.h"
#include "game/play/CTutorialScreen.h"
#include "game/play/CGameProcess.h"
#include "game/play/CLevelBase.h"
#include "game/play/CBoardMessage.h"
#include "game/play/CBonusBoard.h"
#include "game/play/CBoardCell.h"
#include "game/play/CCpuMouse.h"
#include "game/play/CLevelStatistics.h"
#include "game/play/CMagicScroll.h"
#include "game/play/CMoveIndicator.h"
#include "game/play/CLevelStore.h"
#include "game/play/CProfileStore.h"
#include "game/play/PlayerProfile.h"
#include "game/shell/CBonusLevelSelector.h"
#include "game/shell/CSelectSong.h"
#include "game/shell/CSongs.h"
#include "game/shell/CTrophyRoom.h"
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

// Draws `draw` over the night blue and saves it as `file`; the pixels are left in `pixels`.
template <typename Draw>
void Shoot(CFEngine* engine, const char* file, std::vector<u32>* pixels, Draw draw) {
    Hge* hge = engine->GetHge();
    ASSERT_TRUE(hge->BeginScene(0));
    hge->Clear(0xFF101830u);
    draw();
    ASSERT_TRUE(static_cast<CSdlHost*>(hge)->ReadScenePixels(0, 0, 800, 600, pixels));
    hge->EndScene();
    EXPECT_TRUE(CGalleryEngine::SavePicture(*pixels, file));
}

// Runs the current screen for `frames` frames of 1/60 s and saves what it draws.
void ShootScreen(CFEngine* engine, int frames, const char* file, std::vector<u32>* pixels) {
    for (int i = 0; i < frames; ++i) {
        engine->GetScreen()->Update(1.0f / 60.0f);
    }
    Shoot(engine, file, pixels, [&] { engine->GetScreen()->Render(); });
}

// Level 1's in-game screen, made the engine's screen (the level store must outlive it).
CGameProcess* OpenLevelOne(CFEngine* engine) {
    CGameProcess::SetCurrentLevel(1);
    auto* game = new CGameProcess(false, 0);
    engine->SetScreen(game, 0, 1.0f);
    return game;
}

// Waits for the in-game screen's board to reach a moment, then lets a few frames pass and ends the run.
struct MomentWatcher {
    bool (*reached)(CGameProcess*) = nullptr;
    int frames = 0;
    int after = -1;
    void OnUpdate(float) {
        ++frames;
        CGameProcess* game = CGameProcess::GetInstance();
        if (after < 0 && game != nullptr && reached(game)) {
            after = 0;
        }
        if ((after >= 0 && ++after >= 12) || frames >= 6000) {
            CFEngine::GetInstance()->Quit();
        }
    }
};

// Plays `level` (a duel at `aiLevel` when `duel`) on the real host until `reached` holds, then saves the
// screen as `file`.
void ShootMoment(int level, bool duel, int aiLevel, bool (*reached)(CGameProcess*), const char* file,
                 std::vector<u32>* pixels) {
    CGalleryEngine gallery("Runeweave 2 gallery");
    CFEngine* engine = gallery.Engine();
    ASSERT_NE(engine, nullptr);
    CProfileStore profiles;
    profiles.SetSaveAtExit(false);
    profiles.CreateProfile("Gallery");
    CLevelStore levels;
    CGameProcess::SetCurrentLevel(level);
    auto* game = new CGameProcess(duel, aiLevel);
    ASSERT_TRUE(game->IsPlayable());
    engine->SetScreen(game, 0, 1.0f);
    SDL_WarpMouseInWindow(static_cast<CSdlHost*>(engine->GetHge())->GetWindow(), 790, 590);
    engine->GetHge()->SetRandomSeed(level);
    MomentWatcher watcher;
    watcher.reached = reached;
    engine->m_updateEvent += MakeDelegate(&watcher, &MomentWatcher::OnUpdate);
    engine->Run();
    ASSERT_GE(watcher.after, 0) << file;
    ShootScreen(engine, 0, file, pixels);
    engine->ReleaseScreen();
    CGameProcess::SetCurrentLevel(1);
}

// The swap chosen on the spell panel once the player's turn has begun.
bool SwapChosen(CGameProcess* game) {
    CMagicScroll* scroll = CMagicScroll::GetInstance();
    CGameField* field = game->GetField();
    if (field == nullptr || scroll == nullptr || !field->IsPlayersTurn() || !scroll->GetController()->IsEnabled()) {
        return false;
    }
    game->GetParts()->SetMana(0, 60);
    CFButton* swap = scroll->GetButton(CMagicScroll::SPELL_SWAP);
    swap->m_clickEvent.Invoke(swap, 1);
    return scroll->GetSelected() == CMagicScroll::SPELL_SWAP;
}

// The duel's window answered and the player's best chain played, the computer's pointer on its way
// through its own chain.
bool ComputerDrawing(CGameProcess* game) {
    CGameField* field = game->GetField();
    if (field == nullptr) {
        return false;
    }
    CBoardMessage* message = field->GetMessage();
    if (field->GetState() == CGameField::STATE_DUEL_INTRO && message != nullptr &&
        message->GetPhase() == CBoardMessage::PHASE_WAITING) {
        message->GetButton(0)->m_clickEvent.Invoke(message->GetButton(0), 1);
    }
    if (field->IsPlayersTurn() && !field->GetMoveIndicator()->GetCandidates().empty()) {
        for (CBoardCell* cell : field->GetMoveIndicator()->GetCandidates().front().cells) {
            field->TryAddToChain(cell, true);
        }
        field->ResolveReleasedChain();
        return false;
    }
    CCpuMouse* cursor = CCpuMouse::GetInstance();
    return field->GetState() == CGameField::STATE_COMPUTER && field->GetChain().size() >= 2 && cursor != nullptr &&
           cursor->IsVisible() && !cursor->IsDone();
}

TEST(DataSetGallery, SpellPanelAndTheComputersPointer) {
    CTempFolder data;
    CEnvironmentVariable dataFolder("XDG_DATA_HOME", data.Path());
    std::vector<u32> pixels;
    ShootMoment(42, false, 0, &SwapChosen, "spells.png", &pixels);
    ASSERT_EQ(pixels.size(), 800u * 600u);
    // The parchment under the panel's costs: warm, red above blue.
    u32 parchment = pixels[330 * 800 + 215];
    EXPECT_GT((parchment >> 16) & 0xFF, (parchment & 0xFF) + 30) << "parchment";
    ShootMoment(58, true, 4, &ComputerDrawing, "duel_computer.png", &pixels);
    ASSERT_EQ(pixels.size(), 800u * 600u);
}



// Red above blue: parchment or gold rather than the night.
bool IsWarm(const std::vector<u32>& pixels, int x, int y) {
    const u32 p = pixels[static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x)];
    return ((p >> 16) & 0xFF) > (p & 0xFF) + 30;
}

TEST(DataSetGallery, DialogsOverThePlay) {
    CGalleryEngine gallery("Runeweave 2 gallery");
    CFEngine* engine = gallery.Engine();
    ASSERT_NE(engine, nullptr);
    CLevelStore levels;
    CGameProcess* game = OpenLevelOne(engine);
    ASSERT_TRUE(game->IsPlayable());
    auto* parts = dynamic_cast<CInGameParts*>(game->GetParts());
    ASSERT_NE(parts, nullptr);
    std::vector<u32> pixels;

    parts->OpenMenu();
    CIngameMenu* menu = parts->GetMenu();
    ASSERT_NE(menu, nullptr);
    ShootScreen(engine, 60, "ingame_menu.png", &pixels);
    EXPECT_EQ(menu->GetPhase(), CDialogLayout::PHASE_RUNNING);
    EXPECT_TRUE(IsWarm(pixels, 400, 300)) << "the menu's panel";
    menu->OnClick(menu->GetButton(1), 1);
    ShootScreen(engine, 60, "after_dialog.png", &pixels);
    EXPECT_EQ(parts->GetMenu(), nullptr);

    parts->OpenRules();
    CRules* rules = parts->GetRules();
    ASSERT_NE(rules, nullptr);
    ShootScreen(engine, 60, "rules.png", &pixels);
    rules->OnClick(rules->GetButton(CRules::TAG_NEXT), 1);
    ShootScreen(engine, 1, "rules.png", &pixels);
    EXPECT_TRUE(IsWarm(pixels, 400, 300)) << "the rules' panel";
    rules->OnClick(rules->GetButton(CRules::TAG_TUTORIAL), 1);
    ShootScreen(engine, 60, "tutorial.png", &pixels);
    ASSERT_NE(rules->GetTutorial(), nullptr);
    EXPECT_NE(pixels[590 * 800 + 10] & 0xFFFFFFu, 0u) << "the tutorial covers the screen";
    rules->GetTutorial()->OnClick(nullptr, 1);
    ShootScreen(engine, 60, "rules.png", &pixels);
    rules->OnClick(rules->GetButton(CRules::TAG_CLOSE), 1);
    ShootScreen(engine, 60, "after_dialog.png", &pixels);
    EXPECT_EQ(parts->GetRules(), nullptr);

    game->OpenNoMoreMoves();
    ASSERT_NE(parts->GetNoMoreMoves(), nullptr);
    ShootScreen(engine, 60, "no_moves.png", &pixels);
    EXPECT_TRUE(IsWarm(pixels, 400, 300)) << "the question's panel";
    engine->ReleaseScreen();
}

TEST(DataSetGallery, BonusGamesSongsAndTrophyRoom) {
    CTempFolder data;
    CEnvironmentVariable dataFolder("XDG_DATA_HOME", data.Path());
    CGalleryEngine gallery("Runeweave 2 gallery");
    CFEngine* engine = gallery.Engine();
    ASSERT_NE(engine, nullptr);
    CProfileStore profiles;
    profiles.SetSaveAtExit(false);
    profiles.CreateProfile("Gallery");
    PlayerProfile* player = profiles.GetCurrentProfile();
    ASSERT_NE(player, nullptr);
    player->SetRegularLevelsCompleted(24);
    for (int song : {0, 1, 2}) {
        player->SetSongSeen(song, true);
    }
    engine->SetScreen(new CFScreen(), 0, 1.0f);
    const float dt = 1.0f / 60.0f;
    std::vector<u32> pixels;

    {
        CBonusLevelSelector selector;
        for (int frame = 0; frame < 60; ++frame) {
            selector.Update(dt);
        }
        ASSERT_EQ(selector.GetState(), CBonusLevelSelector::STATE_OPEN);
        Shoot(engine, "bonus_games.png", &pixels, [&] { selector.Render(); });
        float x, y, w, h;
        selector.GetLevelButton(0)->GetRect(&x, &y, &w, &h);
        EXPECT_TRUE(IsWarm(pixels, static_cast<int>(x + 8), static_cast<int>(y + h / 2))) << "the card's parchment";
    }
    {
        CSelectSong replay;
        for (int frame = 0; frame < 60; ++frame) {
            replay.Update(dt);
        }
        ASSERT_EQ(replay.GetState(), CSelectSong::STATE_OPEN);
        Shoot(engine, "song_replay.png", &pixels, [&] { replay.Render(); });
        EXPECT_TRUE(IsWarm(pixels, 400, 90)) << "the panel's parchment above the buttons";
    }

    // The second song, 12.5 s in: its second verse stands on the parchment.
    engine->SetScreen(new CSongs(1), 0, 1.0f);
    for (int frame = 0; frame < 750; ++frame) {
        engine->GetScreen()->Update(dt);
    }
    ASSERT_TRUE(gallery.DrawScreen(&pixels));
    EXPECT_TRUE(CGalleryEngine::SavePicture(pixels, "song.png"));
    EXPECT_TRUE(IsWarm(pixels, 120, 480)) << "the verses' parchment";

    // The room of a player with two trophies, three medals and rank 4, over the eighth medal its tooltip,
    // the longest.
    player->SetTrophyNoticeDue(false);
    player->SetRank(4);
    player->SetTotalScore(1234567);
    player->SetLongestChain(17);
    player->SetSpellsCast(42);
    for (int trophy : {0, 5}) {
        player->SetTrophy(trophy, true);
    }
    for (int medal : {0, 4, 11}) {
        player->SetMedal(medal, true);
    }
    auto* room = new CTrophyRoom();
    engine->SetScreen(room, 0, 1.0f);
    float x, y, w, h;
    room->GetMedalSpot(7)->GetRect(&x, &y, &w, &h);
    for (int frame = 0; frame < 30; ++frame) {
        engine->GetMouse()->m_x = x + w / 2;
        engine->GetMouse()->m_y = y + h / 2;
        engine->GetScreen()->Update(dt);
    }
    EXPECT_NE(room->GetMedalSpot(7)->GetTooltip(), nullptr);
    ASSERT_TRUE(gallery.DrawScreen(&pixels));
    EXPECT_TRUE(CGalleryEngine::SavePicture(pixels, "trophy_room.png"));
    EXPECT_TRUE(IsWarm(pixels, 60, 560)) << "the figures' parchment";

    player->SetTrophyNoticeDue(true);
    engine->SetScreen(new CTrophyRoom(), 0, 1.0f);
    for (int frame = 0; frame < 60; ++frame) {
        engine->GetScreen()->Update(dt);
    }
    ASSERT_TRUE(gallery.DrawScreen(&pixels));
    EXPECT_TRUE(CGalleryEngine::SavePicture(pixels, "trophy_welcome.png"));
    EXPECT_TRUE(IsWarm(pixels, 400, 300)) << "the welcome's parchment";
    engine->ReleaseScreen();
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
        1, "tutorial_question.png", [](PlayerProfile*) {},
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
