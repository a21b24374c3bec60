// The gallery's table of screens and the shot that runs one entry.
#include "tests/sdl/GalleryScreens.h"

#include <algorithm>

#include <SDL.h>

#include "engine/app/CFScreen.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/assets/CFResource.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFObjectController.h"
#include "engine/gui/CFSlider.h"
#include "game/play/CGameProcess.h"
#include "game/play/CInGameParts.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CBoardMessage.h"
#include "game/play/board/CCellBlink.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CGameField.h"
#include "game/play/board/CLevelBase.h"
#include "game/play/board/CLevelStatistics.h"
#include "game/play/board/CMoveIndicator.h"
#include "game/play/board/CTornadoItem.h"
#include "game/play/bonus/CBonusBoard.h"
#include "game/play/dialogs/CDuelOptions.h"
#include "game/play/dialogs/CIngameMenu.h"
#include "game/play/dialogs/CRules.h"
#include "game/play/hud/CCpuMouse.h"
#include "game/play/hud/CMagicScroll.h"
#include "game/play/records/CLevelStore.h"
#include "game/play/records/PlayerProfile.h"
#include "game/shell/CAdventureMap.h"
#include "game/shell/CBonusLevelSelector.h"
#include "game/shell/CLoading.h"
#include "game/shell/CMainMenu.h"
#include "game/shell/CScreenFactory.h"
#include "game/shell/CSelectSong.h"
#include "game/shell/CSongs.h"
#include "game/shell/CTrophyRoom.h"
#include "platform/host/sdl/CGlRenderer.h"
#include "platform/host/sdl/CSdlHost.h"

namespace {

constexpr int LEVELS_PER_LOCATION = 10;
constexpr int LOCATIONS = 5;

float Red(u32 pixel) {
    return static_cast<float>((pixel >> 16) & 0xFFu);
}
float Green(u32 pixel) {
    return static_cast<float>((pixel >> 8) & 0xFFu);
}
float Blue(u32 pixel) {
    return static_cast<float>(pixel & 0xFFu);
}

// Red well above blue at (x, y): parchment or gold rather than the night.
bool IsWarm(const CGalleryShot& shot, int x, int y) {
    u32 pixel = shot.At(x, y);
    return Red(pixel) > Blue(pixel) + 30;
}

// ---- the front end ----

// The start as the game's entry makes it: the splash module loaded, the factory asking for the splash.
void StartShell(CGalleryScene& scene) {
    scene.engine->GetResources()->LoadModule("splash_screen", -1);
    scene.engine->SetScreenQueue(new CScreenFactory());
}

void ShowSplash(CGalleryScene& scene) {
    StartShell(scene);
    scene.frames = 60; // the studio card faded in
}

// The bar half way: counted in textures, not frames, whatever the data set holds.
void ShowLoading(CGalleryScene& scene) {
    StartShell(scene);
    scene.engine->GetScreenQueue()->RequestScreen(CScreenFactory::SCREEN_LOADING);
    scene.frames = 2000;
    CFEngine* engine = scene.engine;
    scene.done = [engine] {
        auto* loading = dynamic_cast<CLoading*>(engine->GetScreen());
        return loading != nullptr && loading->GetNextTexture() * 2 >= loading->GetTextureCount();
    };
}

// Two players, the first current, as a returning player sees the menu.
void AddPlayers(CProfileStore* profiles) {
    profiles->CreateProfile("MIRA");
    profiles->CreateProfile("Oswin");
    profiles->GetProfile(1)->SetTotalScore(1234567);
    profiles->SetCurrentProfile(0);
}

// The main menu with its button `button` clicked (BUTTON_COUNT: none), as the player's click would.
void ShowMenu(CGalleryScene& scene, int button) {
    AddPlayers(scene.profiles);
    auto* menu = new CMainMenu();
    scene.engine->SetScreen(menu, 0, 1.0f);
    if (button != CMainMenu::BUTTON_COUNT) {
        CFButton* pressed = menu->GetButton(button);
        pressed->m_clickEvent.Invoke(pressed, 1);
    }
}

void ShowMainMenu(CGalleryScene& scene) {
    ShowMenu(scene, CMainMenu::BUTTON_COUNT);
}
// The pointer resting on the duel button: its tooltip stands beside it.
void ShowMenuTooltip(CGalleryScene& scene) {
    ShowMenu(scene, CMainMenu::BUTTON_COUNT);
    auto* menu = static_cast<CMainMenu*>(scene.engine->GetScreen());
    float x = 0, y = 0, w = 0, h = 0;
    menu->GetButton(CMainMenu::START_DUEL)->GetRect(&x, &y, &w, &h);
    scene.pointerX = x + w / 2;
    scene.pointerY = y + h / 2;
    scene.frames = 60;
}
void ShowNewPlayer(CGalleryScene& scene) {
    // With no player at all the menu opens the dialog itself.
    scene.engine->SetScreen(new CMainMenu(), 0, 1.0f);
}
void ShowSelectPlayer(CGalleryScene& scene) {
    ShowMenu(scene, CMainMenu::PLAYER);
}
void ShowOptions(CGalleryScene& scene) {
    ShowMenu(scene, CMainMenu::OPTIONS);
}
void ShowDuelOptions(CGalleryScene& scene) {
    ShowMenu(scene, CMainMenu::START_DUEL);
}
// The duel options at the computer's highest strength: the slider put at the right end of its track.
void ShowDuelOptionsStrongest(CGalleryScene& scene) {
    ShowMenu(scene, CMainMenu::START_DUEL);
    CFEngine* engine = scene.engine;
    scene.update = [engine](float) {
        auto* menu = dynamic_cast<CMainMenu*>(engine->GetScreen());
        CDuelOptions* duel = menu != nullptr ? menu->GetDuelOptions() : nullptr;
        if (duel != nullptr && duel->GetSlider() != nullptr && duel->GetSlider()->GetValue() != 1.0f) {
            duel->GetSlider()->SetValue(1.0f);
        }
    };
}
void ShowExitQuestion(CGalleryScene& scene) {
    ShowMenu(scene, CMainMenu::EXIT);
}
void ShowBonusGames(CGalleryScene& scene) {
    ShowMenu(scene, CMainMenu::BUTTON_COUNT);
    // Far enough on for all three games of the selector to be open.
    scene.profiles->GetCurrentProfile()->SetRegularLevelsCompleted(24);
    auto* menu = static_cast<CMainMenu*>(scene.engine->GetScreen());
    CFButton* bonus = menu->GetButton(CMainMenu::BONUS_GAMES);
    bonus->m_clickEvent.Invoke(bonus, 1);
    scene.frames = 60;
}
void ShowCredits(CGalleryScene& scene) {
    ShowMenu(scene, CMainMenu::CREDITS);
    scene.frames = 480; // the roll risen to the middle of the screen
}

// The menu's landscape: a night-blue sky at both top corners.
void CheckMenu(const CGalleryShot& shot) {
    for (int x : {20, 780}) {
        u32 sky = shot.At(x, 20);
        EXPECT_NE(sky & 0xFFFFFFu, 0u) << "the menu landscape fills the screen";
        EXPECT_GT(Blue(sky), Red(sky)) << "night-blue sky at x " << x;
    }
}

// A dialog over the menu: its warm parchment at the screen's centre, where every dialog sits.
// The slip lies right of its button, level with it, and leaves the buttons under and over it bare.
void CheckMenuTooltip(const CGalleryShot& shot) {
    CheckMenu(shot);
    auto* menu = static_cast<CMainMenu*>(shot.Engine()->GetScreen());
    float x = 0, y = 0, w = 0, h = 0;
    menu->GetButton(CMainMenu::START_DUEL)->GetRect(&x, &y, &w, &h);
    ASSERT_NE(menu->GetButton(CMainMenu::START_DUEL)->GetTooltip(), nullptr);
    const int middle = static_cast<int>(y + h / 2);
    EXPECT_TRUE(IsWarm(shot, static_cast<int>(x + w) + 120, middle)) << "the slip beside the button";
    EXPECT_FALSE(IsWarm(shot, static_cast<int>(x + w) + 120, middle + 60)) << "only one slip, one button high";
    EXPECT_FALSE(IsWarm(shot, static_cast<int>(x) - 60, middle)) << "nothing left of the button";
}

void CheckMenuDialog(const CGalleryShot& shot) {
    CheckMenu(shot);
    float red = 0, blue = 0;
    for (int dx = -40; dx <= 40; dx += 20) {
        red += Red(shot.At(400 + dx, 300));
        blue += Blue(shot.At(400 + dx, 300));
    }
    EXPECT_GT(red, blue) << "parchment under the dialog";
}

void CheckBonusGames(const CGalleryShot& shot) {
    auto* menu = dynamic_cast<CMainMenu*>(shot.Engine()->GetScreen());
    ASSERT_NE(menu, nullptr);
    CBonusLevelSelector* selector = menu->GetBonusSelector();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetState(), CBonusLevelSelector::STATE_OPEN);
    float x = 0, y = 0, w = 0, h = 0;
    selector->GetLevelButton(0)->GetRect(&x, &y, &w, &h);
    EXPECT_TRUE(IsWarm(shot, static_cast<int>(x + 8), static_cast<int>(y + h / 2))) << "the card's parchment";
}

// ---- the adventure map ----

// The map for a player who has finished `completed` levels, resting at `position` (0 the first land's
// end of the map, 1 the last land's).
void ShowMapAt(CGalleryScene& scene, int completed, float position, bool firstVisit = false) {
    scene.profiles->CreateProfile("MIRA");
    scene.profiles->SetCurrentProfile(0);
    PlayerProfile* player = scene.profiles->GetCurrentProfile();
    player->SetRegularLevelsCompleted(completed);
    player->SetRegularProgress(completed + 1);
    player->SetLevelsShownOnMap(completed);
    player->SetFirstMapVisit(firstVisit);
    player->SetMapTourDue(firstVisit);
    player->SetMapPosition(position);
    for (int song = 0; song < LOCATIONS + 1; ++song) {
        player->SetCongratulationDue(song, false);
    }
    scene.engine->SetScreen(new CAdventureMap(), 0, 1.0f);
    scene.pointerY = 590.0f;
}

// Twelve levels done: the first land finished, Firefly Wood still misty.
void ShowAdventureMap(CGalleryScene& scene) {
    ShowMapAt(scene, 12, 0.0f);
}

void CheckAdventureMap(const CGalleryShot& shot) {
    auto* map = dynamic_cast<CAdventureMap*>(shot.Engine()->GetScreen());
    ASSERT_NE(map, nullptr);
    EXPECT_FLOAT_EQ(map->GetScroll(), 474.0f) << "the saved position: level 1's end";
    u32 sky = shot.At(300, 120);
    EXPECT_GT(Blue(sky), Red(sky)) << "night-blue sky";
    float x = 0, y = 0, w = 0, h = 0;
    map->GetLevelButton(0)->GetRect(&x, &y, &w, &h);
    u32 stone = shot.At(static_cast<int>(x + w / 2 - 9), static_cast<int>(y + h / 2 - 9));
    EXPECT_GT(Red(stone), Blue(stone)) << "a finished level's stone is gold";
    map->GetLevelButton(20)->GetRect(&x, &y, &w, &h);
    if (x >= 0 && x + w < 800) {
        u32 locked = shot.At(static_cast<int>(x + w / 2 - 9), static_cast<int>(y + h / 2 - 9));
        EXPECT_GE(Blue(locked), Red(locked)) << "a locked level's stone is grey-blue";
    }
    u32 misty = shot.At(560, 200);
    EXPECT_GT(Green(misty) + Blue(misty), 200.0f) << "mist hangs over Firefly Wood";
}

// A new player's first visit: the tour glides over the map, the quick tour opens and is answered, and the
// arrows point at the side scroll arrows; the wizard stands by level 1.
void ShowMapTour(CGalleryScene& scene) {
    ShowMapAt(scene, 0, 1.0f, true);
    scene.frames = 900;
    CFEngine* engine = scene.engine;
    auto answered = std::make_shared<bool>(false);
    scene.update = [engine, answered](float) {
        auto* map = dynamic_cast<CAdventureMap*>(engine->GetScreen());
        CBoardMessage* tour = map != nullptr ? map->GetQuickTour() : nullptr;
        if (tour != nullptr && !*answered && tour->GetPhase() == CBoardMessage::PHASE_WAITING) {
            *answered = true;
            tour->GetButton(0)->m_clickEvent.Invoke(tour->GetButton(0), 1);
        }
    };
    auto waited = std::make_shared<int>(0);
    scene.done = [engine, waited] {
        auto* map = dynamic_cast<CAdventureMap*>(engine->GetScreen());
        return map != nullptr && map->GetArrows() != nullptr && ++*waited > 30;
    };
}

void CheckMapTour(const CGalleryShot& shot) {
    auto* map = dynamic_cast<CAdventureMap*>(shot.Engine()->GetScreen());
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->GetArrows(), nullptr) << "the tour's arrows";
    float x = 0, y = 0, w = 0, h = 0;
    map->GetLevelButton(0)->GetRect(&x, &y, &w, &h);
    float ax = 0, ay = 0, aw = 0, ah = 0;
    map->GetPanelButton(CAdventureMap::LEFT)->GetRect(&ax, &ay, &aw, &ah);
    EXPECT_GT(x, ax + aw) << "level 1's stone right of the left scroll arrow, clear of the screen's edge";
    EXPECT_TRUE(IsWarm(shot, static_cast<int>(ax + aw / 2), static_cast<int>(ay) - 20))
        << "the tour's gold arrow just above the left scroll arrow";
}

// The pointer resting on a level's stone with the map at level 1's end: its slip stands over the stone,
// on the screen. Stone 1 lies near the screen's left edge, stone 11 among others (their centres on the
// screen as the map's data places them there).
template <int LEVEL>
void ShowMapTooltip(CGalleryScene& scene) {
    ShowMapAt(scene, 12, 0.0f);
    scene.pointerX = LEVEL == 1 ? 76.0f : 380.0f;
    scene.pointerY = 390.0f;
    scene.frames = 60;
}

template <int LEVEL>
void CheckMapTooltip(const CGalleryShot& shot) {
    auto* map = dynamic_cast<CAdventureMap*>(shot.Engine()->GetScreen());
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->GetLevelButton(LEVEL - 1)->GetTooltip(), nullptr) << "the stone's tooltip";
    const int x = LEVEL == 1 ? 76 : 380;
    // The slip stands centred over the stone, 104 px wide, its text across its middle.
    EXPECT_TRUE(IsWarm(shot, x + 42, 390 - 42)) << "the slip's right end over the stone";
    EXPECT_TRUE(IsWarm(shot, x - 45, 390 - 42)) << "the slip's left end on the screen";
    EXPECT_FALSE(IsWarm(shot, x + 60, 390 - 42)) << "a slip sized to its text";
}

// After level 1 the bearer stands by stone 2.
void ShowMapAfterLevel1(CGalleryScene& scene) {
    ShowMapAt(scene, 1, 0.0f);
}

template <int LOCATION>
void ShowMapLocation(CGalleryScene& scene) {
    // Half way through the location, the map glided over to it.
    ShowMapAt(scene, (LOCATION - 1) * LEVELS_PER_LOCATION + LEVELS_PER_LOCATION / 2,
              static_cast<float>(LOCATION - 1) / static_cast<float>(LOCATIONS - 1));
    scene.frames = 150;
}

// The map's panel with its songs button pressed: the dialog that plays a heard song again.
void ShowSongReplay(CGalleryScene& scene) {
    ShowMapAt(scene, 24, 0.0f);
    for (int song : {0, 1, 2}) {
        scene.profiles->GetCurrentProfile()->SetSongSeen(song, true);
    }
    auto* map = static_cast<CAdventureMap*>(scene.engine->GetScreen());
    CFButton* songs = map->GetPanelButton(CAdventureMap::SONGS);
    songs->m_clickEvent.Invoke(songs, 1);
    scene.frames = 60;
}

void CheckSongReplay(const CGalleryShot& shot) {
    auto* map = dynamic_cast<CAdventureMap*>(shot.Engine()->GetScreen());
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->GetSongDialog(), nullptr);
    EXPECT_EQ(map->GetSongDialog()->GetState(), CSelectSong::STATE_OPEN);
    EXPECT_TRUE(IsWarm(shot, 400, 90)) << "the panel's parchment above the buttons";
}

// The second song, 12.5 s in: its second verse stands on the parchment.
void ShowSong(CGalleryScene& scene) {
    scene.profiles->CreateProfile("MIRA");
    scene.profiles->SetCurrentProfile(0);
    scene.engine->SetScreen(new CSongs(1), 0, 1.0f);
    scene.frames = 750;
}

void CheckSong(const CGalleryShot& shot) {
    EXPECT_TRUE(IsWarm(shot, 120, 480)) << "the verses' parchment";
}

// The room of a player with two trophies, three medals and rank 4, the pointer over the eighth medal
// for its tooltip, the longest.
void ShowTrophyRoom(CGalleryScene& scene) {
    scene.profiles->CreateProfile("MIRA");
    scene.profiles->SetCurrentProfile(0);
    PlayerProfile* player = scene.profiles->GetCurrentProfile();
    player->SetRegularLevelsCompleted(24);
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
    scene.engine->SetScreen(room, 0, 1.0f);
    float x = 0, y = 0, w = 0, h = 0;
    room->GetMedalSpot(7)->GetRect(&x, &y, &w, &h);
    scene.pointerX = x + w / 2;
    scene.pointerY = y + h / 2;
    scene.frames = 60;
}

void CheckTrophyRoom(const CGalleryShot& shot) {
    auto* room = dynamic_cast<CTrophyRoom*>(shot.Engine()->GetScreen());
    ASSERT_NE(room, nullptr);
    EXPECT_NE(room->GetMedalSpot(7)->GetTooltip(), nullptr) << "the medal's tooltip";
    EXPECT_TRUE(IsWarm(shot, 60, 560)) << "the figures' parchment";
}

// The room's welcome, as a player who has just won a trophy first sees it.
void ShowTrophyWelcome(CGalleryScene& scene) {
    scene.profiles->CreateProfile("MIRA");
    scene.profiles->SetCurrentProfile(0);
    PlayerProfile* player = scene.profiles->GetCurrentProfile();
    player->SetTrophy(0, true);
    player->SetTrophyNoticeDue(true);
    scene.engine->SetScreen(new CTrophyRoom(), 0, 1.0f);
    scene.frames = 60;
}

void CheckWelcome(const CGalleryShot& shot) {
    EXPECT_TRUE(IsWarm(shot, 400, 300)) << "the welcome's parchment";
}

// ---- play ----

// Level 1's question and lessons and the tips of the first levels, as one-time flags of the profile.
constexpr int FIRST_TIP_FLAG = 209;
constexpr int LAST_TIP_FLAG = 233;
constexpr int QUESTION_ANSWERED_FLAG = 209;

// A player who has seen every tip already, so the play is not held by one.
void SeenEveryTip(CGalleryScene& scene) {
    scene.profiles->CreateProfile("Gallery");
    scene.profiles->SetCurrentProfile(0);
    for (int flag = FIRST_TIP_FLAG; flag <= LAST_TIP_FLAG; ++flag) {
        scene.profiles->GetCurrentProfile()->SetOneTimeFlag(flag, true);
    }
}

// The in-game screen for `level`, with a player and the level store as the game has them.
CGameProcess* StartLevel(CGalleryScene& scene, int level, bool duel, int strength) {
    if (scene.profiles->GetCurrentProfile() == nullptr) {
        scene.profiles->CreateProfile("Gallery");
        scene.profiles->SetCurrentProfile(0);
    }
    scene.keep.push_back(std::make_shared<CLevelStore>());
    CGameProcess::SetCurrentLevel(level);
    auto* game = new CGameProcess(duel, strength);
    scene.engine->SetScreen(game, 0, 1.0f);
    scene.engine->GetHge()->SetRandomSeed(7);
    scene.pointerX = 790.0f;
    scene.pointerY = 590.0f;
    return game;
}

// A step of play, tried every frame until it answers true.
using PlayStep = std::function<bool(CGameProcess*)>;
constexpr int STEP_TAIL = 60; // frames from the last step to the picture

// Plays `level` (a duel at `strength` when `duel`) and takes `steps` in turn, each tried every frame
// from the frame after the one before; the picture is taken `tail` frames after the last.
void PlaySteps(CGalleryScene& scene, int level, bool duel, int strength, std::vector<PlayStep> steps,
               int tail = STEP_TAIL) {
    StartLevel(scene, level, duel, strength);
    auto next = std::make_shared<std::size_t>(0);
    auto since = std::make_shared<int>(0);
    scene.frames = 6000;
    scene.update = [steps, next, since](float) {
        ++*since;
        CGameProcess* game = CGameProcess::GetInstance();
        if (*next < steps.size() && game != nullptr && steps[*next](game)) {
            ++*next;
            *since = 0;
        }
    };
    scene.done = [count = steps.size(), next, since, tail] { return *next == count && *since >= tail; };
}

CInGameParts* Parts(CGameProcess* game) {
    return dynamic_cast<CInGameParts*>(game->GetParts());
}

bool Click(CFButton* button) {
    if (button == nullptr) {
        return false;
    }
    button->m_clickEvent.Invoke(button, 1);
    return true;
}

// The player's turn has come.
bool InPlay(CGameProcess* game) {
    return game->GetField() != nullptr && game->GetField()->IsPlayersTurn();
}

bool ClickMenu(CGameProcess* game) {
    return InPlay(game) && Click(game->GetMenuButton()) && Parts(game)->GetMenu() != nullptr;
}
bool ClickRules(CGameProcess* game) {
    return InPlay(game) && Click(game->GetRulesButton()) && Parts(game)->GetRules() != nullptr;
}
// A button of the open rules, once they are up.
template <int TAG>
bool ClickRulesButton(CGameProcess* game) {
    CRules* rules = Parts(game)->GetRules();
    return rules != nullptr && rules->GetPhase() == CDialogLayout::PHASE_RUNNING && Click(rules->GetButton(TAG));
}
// The in-game menu's quit, once the menu is up: its yes/no question.
bool ClickQuit(CGameProcess* game) {
    CIngameMenu* menu = Parts(game)->GetMenu();
    return menu != nullptr && menu->GetPhase() == CDialogLayout::PHASE_RUNNING &&
           Click(menu->GetButton(CIngameMenu::TAG_QUIT_GAME)) && menu->GetConfirm() != nullptr;
}
bool OpenNoMoreMoves(CGameProcess* game) {
    if (!InPlay(game)) {
        return false;
    }
    game->OpenNoMoreMoves();
    return Parts(game)->GetNoMoreMoves() != nullptr;
}

// The swap chosen on the spell panel, with mana enough for it.
bool ChooseSwap(CGameProcess* game) {
    CMagicScroll* scroll = CMagicScroll::GetInstance();
    if (!InPlay(game) || scroll == nullptr || !scroll->GetController()->IsEnabled()) {
        return false;
    }
    game->GetParts()->SetMana(0, 60);
    Click(scroll->GetButton(CMagicScroll::SPELL_SWAP));
    return scroll->GetSelected() == CMagicScroll::SPELL_SWAP;
}

// The duel's window answered and the player's best chain played, then the computer's pointer on its way
// through its own chain.
bool ComputerDrawing(CGameProcess* game) {
    CGameField* field = game->GetField();
    if (field == nullptr) {
        return false;
    }
    CBoardMessage* message = field->GetMessage();
    if (field->GetState() == CGameField::STATE_DUEL_INTRO && message != nullptr &&
        message->GetPhase() == CBoardMessage::PHASE_WAITING) {
        Click(message->GetButton(0));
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

void ShowSpells(CGalleryScene& scene) {
    PlaySteps(scene, 42, false, 0, {ChooseSwap});
}
void ShowIngameMenu(CGalleryScene& scene) {
    SeenEveryTip(scene);
    PlaySteps(scene, 1, false, 0, {ClickMenu});
}
void ShowYesNo(CGalleryScene& scene) {
    SeenEveryTip(scene);
    PlaySteps(scene, 1, false, 0, {ClickMenu, ClickQuit});
}
void ShowRules(CGalleryScene& scene) {
    SeenEveryTip(scene);
    PlaySteps(scene, 1, false, 0, {ClickRules});
}
void ShowRulesNext(CGalleryScene& scene) {
    SeenEveryTip(scene);
    PlaySteps(scene, 1, false, 0, {ClickRules, ClickRulesButton<CRules::TAG_NEXT>});
}
// Rules page PAGE, reached with the next button.
template <int PAGE>
void ShowRulesPage(CGalleryScene& scene) {
    SeenEveryTip(scene);
    std::vector<PlayStep> steps{ClickRules};
    steps.insert(steps.end(), PAGE - 1, ClickRulesButton<CRules::TAG_NEXT>);
    PlaySteps(scene, 1, false, 0, steps);
}
void ShowTutorial(CGalleryScene& scene) {
    SeenEveryTip(scene);
    PlaySteps(scene, 1, false, 0, {ClickRules, ClickRulesButton<CRules::TAG_TUTORIAL>});
}
void ShowNoMoreMoves(CGalleryScene& scene) {
    SeenEveryTip(scene);
    PlaySteps(scene, 1, false, 0, {OpenNoMoreMoves});
}

// A new player's level 1: the tutorial's question with its two buttons on the parchment beside the
// character.
bool QuestionUp(CGameProcess* game) {
    return game->GetField() != nullptr && game->GetField()->GetTutorialStep() == CGameField::TUTORIAL_QUESTION;
}
void ShowTutorialQuestion(CGalleryScene& scene) {
    PlaySteps(scene, 1, false, 0, {QuestionUp}, 30);
}

void CheckTutorialQuestion(const CGalleryShot& shot) {
    CGameField* field = CGameProcess::GetInstance()->GetField();
    ASSERT_EQ(field->GetTutorialStep(), CGameField::TUTORIAL_QUESTION);
    float x = 0, y = 0, w = 0, h = 0;
    field->GetTutorialButton(0)->GetRect(&x, &y, &w, &h);
    EXPECT_GT(w, 40.0f);
    EXPECT_GT(x, 150.0f);
    EXPECT_LT(x + w, 420.0f) << "the buttons lie on the window";
    EXPECT_NE(shot.At(static_cast<int>(x + w / 2), static_cast<int>(y + h / 2)), shot.At(285, 100))
        << "a face, not parchment";
}

// The question answered: the first lesson, with the button to see it again.
bool LessonUp(CGameProcess* game) {
    CGameField* field = game->GetField();
    CFButton* replay = field != nullptr ? field->GetTutorialButton(0) : nullptr;
    return field != nullptr && field->GetTutorialStep() == CGameField::TUTORIAL_FIRST_CHAIN && replay != nullptr &&
           replay->IsVisible();
}
void ShowLesson(CGalleryScene& scene) {
    scene.profiles->CreateProfile("Gallery");
    scene.profiles->SetCurrentProfile(0);
    scene.profiles->GetCurrentProfile()->SetOneTimeFlag(QUESTION_ANSWERED_FLAG, true);
    PlaySteps(scene, 1, false, 0, {LessonUp}, 10);
}

void CheckLesson(const CGalleryShot&) {
    EXPECT_EQ(CGameProcess::GetInstance()->GetField()->GetTutorialStep(), CGameField::TUTORIAL_FIRST_CHAIN);
}

// The hint blinking a possible chain once the player has waited, caught half way through its blink.
bool Blinking(CGameProcess* game) {
    if (game->GetField() == nullptr) {
        return false;
    }
    for (const CCellBlink::Entry& entry : game->GetField()->GetCellBlink()->GetEntries()) {
        if (entry.started != 0 && entry.blink->GetCurrentFrame() >= 3) {
            return true;
        }
    }
    return false;
}
void ShowBlink(CGalleryScene& scene) {
    SeenEveryTip(scene);
    PlaySteps(scene, 1, false, 0, {Blinking}, 0);
}

// Level 23's tornado, waiting in the centre, released in a chain of three: in flight over the board.
bool ReleaseTornado(CGameProcess* game) {
    CGameField* field = game->GetField();
    if (!InPlay(game)) {
        return false;
    }
    CBoardCell* item = nullptr;
    for (CBoardCell* cell : field->GetCells()) {
        if (cell->GetChip() != nullptr && cell->GetChip()->GetType() == CChip::TYPE_TORNADO) {
            item = cell;
        }
    }
    if (item == nullptr) {
        ADD_FAILURE() << "level 23 has no tornado";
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
    return true;
}
bool TornadoFlying(CGameProcess* game) {
    return game->GetField() != nullptr && game->GetField()->GetState() == CGameField::STATE_ITEM_MOTION &&
           CTornadoItem::GetCurrent() != nullptr;
}
void ShowTornado(CGalleryScene& scene) {
    SeenEveryTip(scene);
    PlaySteps(scene, 23, false, 0, {ReleaseTornado, TornadoFlying}, 12);
}

void CheckTornado(const CGalleryShot&) {
    ASSERT_NE(CTornadoItem::GetCurrent(), nullptr) << "the tornado flies";
    EXPECT_GT(CTornadoItem::GetCurrent()->GetPos().x, 0.0f);
}

// A dialog over the play: its panel at the screen's centre.
void CheckPlayDialog(const CGalleryShot& shot) {
    EXPECT_TRUE(IsWarm(shot, 400, 300)) << "the dialog's panel";
}

void CheckSpells(const CGalleryShot& shot) {
    ASSERT_NE(CMagicScroll::GetInstance(), nullptr);
    EXPECT_EQ(CMagicScroll::GetInstance()->GetSelected(), CMagicScroll::SPELL_SWAP);
    EXPECT_TRUE(IsWarm(shot, 215, 330)) << "the parchment under the panel's costs";
}

void CheckIngameMenu(const CGalleryShot& shot) {
    CInGameParts* parts = Parts(CGameProcess::GetInstance());
    ASSERT_NE(parts->GetMenu(), nullptr);
    EXPECT_EQ(parts->GetMenu()->GetPhase(), CDialogLayout::PHASE_RUNNING);
    CheckPlayDialog(shot);
}

void CheckYesNo(const CGalleryShot& shot) {
    CInGameParts* parts = Parts(CGameProcess::GetInstance());
    ASSERT_NE(parts->GetMenu(), nullptr);
    EXPECT_NE(parts->GetMenu()->GetConfirm(), nullptr);
    CheckPlayDialog(shot);
}

template <int PAGE>
void CheckRulesPage(const CGalleryShot& shot) {
    CRules* rules = Parts(CGameProcess::GetInstance())->GetRules();
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->GetPage(), PAGE);
    CheckPlayDialog(shot);
}

void CheckTutorial(const CGalleryShot& shot) {
    CRules* rules = Parts(CGameProcess::GetInstance())->GetRules();
    ASSERT_NE(rules, nullptr);
    EXPECT_NE(rules->GetTutorial(), nullptr);
    EXPECT_NE(shot.At(10, 590) & 0xFFFFFFu, 0u) << "the tutorial covers the screen";
}

void CheckNoMoreMoves(const CGalleryShot& shot) {
    EXPECT_NE(Parts(CGameProcess::GetInstance())->GetNoMoreMoves(), nullptr);
    CheckPlayDialog(shot);
}

// Level 1 with a chain of three drawn part-way through its tutorial cells.
void ShowLevelMidChain(CGalleryScene& scene) {
    SeenEveryTip(scene);
    CGameProcess* game = StartLevel(scene, 1, false, 0);
    auto chainAt = std::make_shared<int>(-1);
    auto frames = std::make_shared<int>(0);
    scene.frames = 5000;
    scene.update = [game, chainAt, frames](float) {
        CGameField* field = game->GetField();
        ++*frames;
        if (*chainAt < 0 && field != nullptr && field->IsPlayersTurn()) {
            *chainAt = *frames;
            for (int n : {10, 11, 12}) { // level 1's tutorial chain
                field->TryAddToChain(field->GetCell(n), false);
            }
        }
    };
    scene.done = [chainAt, frames] { return *chainAt >= 0 && *frames >= *chainAt + 20; };
}

void CheckLevelMidChain(const CGalleryShot& shot) {
    CGameProcess* game = CGameProcess::GetInstance();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->GetField(), nullptr);
    EXPECT_EQ(game->GetField()->GetState(), CLevelBase::STATE_PLAY);
    EXPECT_EQ(game->GetField()->GetChain().size(), 3u);
    // The night sky fills the corner away from every panel; the cells show at the board's centre.
    u32 corner = shot.At(790, 590);
    EXPECT_NE(corner & 0xFFFFFFu, 0u);
    EXPECT_LT(Red(corner), Blue(corner) + 40) << "blue, not red";
    EXPECT_NE(shot.At(530, 327), corner);
}

// A bonus level once its first lesson's window and arrow are up.
template <int LEVEL>
void ShowBonusLevel(CGalleryScene& scene) {
    StartLevel(scene, LEVEL, false, 0);
    auto after = std::make_shared<int>(0);
    scene.frames = 1500;
    scene.update = [after](float) {
        CGameProcess* game = CGameProcess::GetInstance();
        auto* board = game != nullptr ? dynamic_cast<CBonusBoard*>(game->GetBoard()) : nullptr;
        if (board != nullptr && board->GetTutorialStep() != 0) {
            ++*after;
        }
    };
    scene.done = [after] { return *after >= 20; };
}

void CheckBonusLevel(const CGalleryShot& shot) {
    CGameProcess* game = CGameProcess::GetInstance();
    auto* board = game != nullptr ? dynamic_cast<CBonusBoard*>(game->GetBoard()) : nullptr;
    ASSERT_NE(board, nullptr);
    EXPECT_NE(board->GetTutorialStep(), 0);
    ASSERT_NE(board->GetTutorialArrow(), nullptr);
    // The arrow's gold lies just above the cell it points at.
    u32 arrow = shot.At(static_cast<int>(board->GetTutorialArrow()->GetX()),
                        static_cast<int>(board->GetTutorialArrow()->GetY() - 40.0f));
    EXPECT_GT(Red(arrow), Blue(arrow)) << "gold, not night blue";
}

// A duel at the computer's highest strength, its pointer on the way to a cell of its chain.
void ShowDuel(CGalleryScene& scene) {
    PlaySteps(scene, 58, true, 4, {ComputerDrawing}, 12);
}

void CheckDuel(const CGalleryShot&) {
    ASSERT_NE(CCpuMouse::GetInstance(), nullptr);
    EXPECT_TRUE(CCpuMouse::GetInstance()->IsVisible()) << "the computer's pointer";
}

// ---- the level's end ----

// Window (module, "main") of a board message on an empty screen, shown to its end.
std::shared_ptr<CBoardMessage> ShowWindow(CGalleryScene& scene, const char* module) {
    scene.engine->GetResources()->LoadModule("Common", -1);
    scene.engine->GetResources()->LoadModule(module, -1);
    scene.engine->SetScreen(new CFScreen(), 0, 1.0f);
    auto message = std::make_shared<CBoardMessage>(module, "main");
    scene.keep.push_back(message);
    scene.update = [message](float dt) { message->Update(dt); };
    scene.render = [message] { message->Render(); };
    scene.background = 0xFF101830u;
    scene.frames = 600;
    auto waited = std::make_shared<int>(0);
    scene.done = [message, waited] { return message->GetPhase() == CBoardMessage::PHASE_WAITING && ++*waited > 60; };
    return message;
}

// The rows of a statistics window, counting up with the window's frames as the board counts them; the
// caller fills them.
std::shared_ptr<CLevelStatistics> CountRows(CGalleryScene& scene, const std::shared_ptr<CBoardMessage>& message) {
    auto statistics = std::make_shared<CLevelStatistics>();
    scene.keep.push_back(statistics);
    scene.update = [message, statistics](float dt) {
        message->Update(dt);
        statistics->Advance(dt, message->GetAnimation()->GetCurrentFrame());
        statistics->WriteTexts();
    };
    return statistics;
}

// The statistics after level 8: its picture, the rows counting up to their figures.
void ShowStatistics(CGalleryScene& scene) {
    std::shared_ptr<CBoardMessage> message = ShowWindow(scene, "Regular_levels_Statistics");
    CFAnimation* layout = message->GetAnimation();
    layout->SetChildrenFollow(false);
    for (int i = 0; i < CLevelStatistics::PICTURES; ++i) {
        layout->GetSubstituted(CLevelStatistics::PICTURE_OBJECT, i)->SetVisible(false, true);
    }
    CFAnimation* picture = layout->GetSubstituted(CLevelStatistics::PICTURE_OBJECT, 0);
    picture->SetVisible(true, true);
    picture->SetChildrenFollow(true);
    picture->SetFrame(1.0f, true, false);
    CountRows(scene, message)->Fill(false, {7, 4, 180, 95, 12840});
}

// The results of a duel won against the strongest opponent: the rows counting up, the player's figures
// under "You" and the computer's under "Opponent".
void ShowDuelStatistics(CGalleryScene& scene) {
    CountRows(scene, ShowWindow(scene, "Duel_levels_statistics"))
        ->Fill(true, {9, 7, 4, 3, 120, 85, 4820, 3610, 95, 250});
}

// A window's parchment: warm, red well above blue, at (x, y).
void CheckParchment(const CGalleryShot& shot, int x, int y) {
    u32 centre = shot.At(x, y);
    EXPECT_GT(Red(centre), Blue(centre) + 30) << "parchment";
}

void CheckStatistics(const CGalleryShot& shot) {
    CheckParchment(shot, 400, 300);
}
void CheckNotice(const CGalleryShot& shot) {
    CheckParchment(shot, 400, 380); // below the emblem
}

// The strongest opponent's duel: the window before it.
void ShowDuelIntro(CGalleryScene& scene) {
    ShowWindow(scene, "Duel_Before_4");
}

// A tip of three lines, shown whole on an empty screen.
void ShowThreeLineTip(CGalleryScene& scene) {
    scene.engine->GetResources()->LoadModule("DoviveZezuv", -1);
    scene.engine->SetScreen(new CFScreen(), 0, 1.0f);
    auto layer = std::make_shared<CFAnimationLayer>();
    auto tip = std::make_shared<CFAnimation>(layer.get(), NO_POSITION, NO_POSITION);
    tip->Load(scene.engine->GetResources(), "DoviveZezuv", "inf_wnd_5");
    tip->SetVisible(true, true);
    tip->PlayPart("show", false);
    scene.keep.push_back(tip);
    scene.keep.push_back(layer);
    scene.update = [layer](float dt) { layer->Update(dt); };
    scene.render = [layer] { layer->Render(); };
    scene.background = 0xFF101830u;
    scene.frames = 40;
}

void CheckThreeLineTip(const CGalleryShot& shot) {
    CheckParchment(shot, 170, 132); // low in the slip (x 151..419, y 61..144), left of its third line
}

void ShowRank(CGalleryScene& scene) {
    ShowWindow(scene, "Get_Rank_Before_3");
}
void ShowTrophy(CGalleryScene& scene) {
    ShowWindow(scene, "Get_Trophy_Before_1");
}
void ShowMedal(CGalleryScene& scene) {
    ShowWindow(scene, "Get_Medal_After_1");
}

} // namespace

const std::vector<CGalleryScreen>& GalleryScreens() {
    static const std::vector<CGalleryScreen> s_screens = {
        {"splash", ShowSplash, nullptr, GalleryPart::FRONT_END},
        {"loading", ShowLoading, nullptr, GalleryPart::FRONT_END},
        {"menu", ShowMainMenu, CheckMenu, GalleryPart::FRONT_END},
        {"menu_tooltip", ShowMenuTooltip, CheckMenuTooltip, GalleryPart::FRONT_END},
        {"new_player", ShowNewPlayer, CheckMenuDialog, GalleryPart::FRONT_END},
        {"select_player", ShowSelectPlayer, CheckMenuDialog, GalleryPart::FRONT_END},
        {"options", ShowOptions, CheckMenuDialog, GalleryPart::FRONT_END},
        {"duel_options", ShowDuelOptions, CheckMenuDialog, GalleryPart::FRONT_END},
        {"duel_options_strongest", ShowDuelOptionsStrongest, CheckMenuDialog, GalleryPart::FRONT_END},
        {"exit_question", ShowExitQuestion, CheckMenuDialog, GalleryPart::FRONT_END},
        {"bonus_games", ShowBonusGames, CheckBonusGames, GalleryPart::FRONT_END},
        {"credits", ShowCredits, nullptr, GalleryPart::FRONT_END},
        {"adventure_map", ShowAdventureMap, CheckAdventureMap, GalleryPart::MAP},
        {"map_tour", ShowMapTour, CheckMapTour, GalleryPart::MAP},
        {"map_tooltip_1", ShowMapTooltip<1>, CheckMapTooltip<1>, GalleryPart::MAP},
        {"map_tooltip_11", ShowMapTooltip<11>, CheckMapTooltip<11>, GalleryPart::MAP},
        {"map_after_level_1", ShowMapAfterLevel1, nullptr, GalleryPart::MAP},
        {"map_location_1", ShowMapLocation<1>, nullptr, GalleryPart::MAP},
        {"map_location_2", ShowMapLocation<2>, nullptr, GalleryPart::MAP},
        {"map_location_3", ShowMapLocation<3>, nullptr, GalleryPart::MAP},
        {"map_location_4", ShowMapLocation<4>, nullptr, GalleryPart::MAP},
        {"map_location_5", ShowMapLocation<5>, nullptr, GalleryPart::MAP},
        {"tutorial_question", ShowTutorialQuestion, CheckTutorialQuestion, GalleryPart::FIRST_LEVEL},
        {"lesson", ShowLesson, CheckLesson, GalleryPart::FIRST_LEVEL},
        {"ingame", ShowLevelMidChain, CheckLevelMidChain, GalleryPart::FIRST_LEVEL},
        {"blink", ShowBlink, nullptr, GalleryPart::FIRST_LEVEL},
        {"tornado", ShowTornado, CheckTornado, GalleryPart::ITEMS_AND_DUEL},
        {"spells", ShowSpells, CheckSpells, GalleryPart::ITEMS_AND_DUEL},
        {"ingame_menu", ShowIngameMenu, CheckIngameMenu, GalleryPart::LEVEL_DIALOGS},
        {"yes_no", ShowYesNo, CheckYesNo, GalleryPart::LEVEL_DIALOGS},
        {"rules", ShowRules, CheckRulesPage<1>, GalleryPart::RULES_1},
        {"rules_2", ShowRulesNext, CheckRulesPage<2>, GalleryPart::RULES_1},
        {"rules_3", ShowRulesPage<3>, CheckRulesPage<3>, GalleryPart::RULES_1},
        {"rules_4", ShowRulesPage<4>, CheckRulesPage<4>, GalleryPart::RULES_1},
        {"rules_5", ShowRulesPage<5>, CheckRulesPage<5>, GalleryPart::RULES_2},
        {"rules_6", ShowRulesPage<6>, CheckRulesPage<6>, GalleryPart::RULES_2},
        {"rules_7", ShowRulesPage<7>, CheckRulesPage<7>, GalleryPart::RULES_2},
        {"rules_8", ShowRulesPage<8>, CheckRulesPage<8>, GalleryPart::RULES_2},
        {"rules_9", ShowRulesPage<9>, CheckRulesPage<9>, GalleryPart::RULES_3},
        {"rules_10", ShowRulesPage<10>, CheckRulesPage<10>, GalleryPart::RULES_3},
        {"rules_11", ShowRulesPage<11>, CheckRulesPage<11>, GalleryPart::RULES_3},
        {"tutorial", ShowTutorial, CheckTutorial, GalleryPart::LEVEL_DIALOGS},
        {"no_moves", ShowNoMoreMoves, CheckNoMoreMoves, GalleryPart::LEVEL_DIALOGS},
        {"bonus_51", ShowBonusLevel<51>, CheckBonusLevel, GalleryPart::BONUS_LEVELS},
        {"bonus_52", ShowBonusLevel<52>, CheckBonusLevel, GalleryPart::BONUS_LEVELS},
        {"bonus_53", ShowBonusLevel<53>, CheckBonusLevel, GalleryPart::BONUS_LEVELS},
        {"bonus_54", ShowBonusLevel<54>, CheckBonusLevel, GalleryPart::BONUS_LEVELS},
        {"bonus_55", ShowBonusLevel<55>, CheckBonusLevel, GalleryPart::BONUS_LEVELS},
        {"duel", ShowDuel, CheckDuel, GalleryPart::ITEMS_AND_DUEL},
        {"statistics", ShowStatistics, CheckStatistics, GalleryPart::RECORDS},
        {"duel_statistics", ShowDuelStatistics, CheckStatistics, GalleryPart::RECORDS},
        {"duel_intro", ShowDuelIntro, CheckNotice, GalleryPart::ITEMS_AND_DUEL},
        {"tip_three_lines", ShowThreeLineTip, CheckThreeLineTip, GalleryPart::LEVEL_DIALOGS},
        {"rank", ShowRank, CheckNotice, GalleryPart::RECORDS},
        {"trophy", ShowTrophy, CheckNotice, GalleryPart::RECORDS},
        {"medal", ShowMedal, CheckNotice, GalleryPart::RECORDS},
        {"song_replay", ShowSongReplay, CheckSongReplay, GalleryPart::MAP},
        {"song", ShowSong, CheckSong, GalleryPart::RECORDS},
        {"trophy_room", ShowTrophyRoom, CheckTrophyRoom, GalleryPart::RECORDS},
        {"trophy_welcome", ShowTrophyWelcome, CheckWelcome, GalleryPart::RECORDS},
    };
    return s_screens;
}

const char* GalleryPartName(GalleryPart part) {
    switch (part) {
    case GalleryPart::FRONT_END:
        return "front_end";
    case GalleryPart::MAP:
        return "map";
    case GalleryPart::FIRST_LEVEL:
        return "first_level";
    case GalleryPart::ITEMS_AND_DUEL:
        return "items_and_duel";
    case GalleryPart::LEVEL_DIALOGS:
        return "level_dialogs";
    case GalleryPart::RULES_1:
        return "rules_1";
    case GalleryPart::RULES_2:
        return "rules_2";
    case GalleryPart::RULES_3:
        return "rules_3";
    case GalleryPart::BONUS_LEVELS:
        return "bonus_levels";
    case GalleryPart::RECORDS:
        return "records";
    }
    return "unknown";
}

std::vector<GalleryPart> GalleryParts() {
    std::vector<GalleryPart> parts;
    for (const CGalleryScreen& screen : GalleryScreens()) {
        if (std::find(parts.begin(), parts.end(), screen.part) == parts.end()) {
            parts.push_back(screen.part);
        }
    }
    return parts;
}

const CGalleryScreen& GalleryScreen(const std::string& name) {
    for (const CGalleryScreen& screen : GalleryScreens()) {
        if (name == screen.name) {
            return screen;
        }
    }
    ADD_FAILURE() << "no gallery entry " << name;
    return GalleryScreens().front();
}

CGalleryShot::CGalleryShot(const CGalleryScreen& screen, bool fullScreen)
    : m_screen(screen), m_fullScreen(fullScreen), m_dataHome("XDG_DATA_HOME", m_data.Path()) {
    m_profiles.SetSaveAtExit(false);
}

CGalleryShot::~CGalleryShot() {
    // What the scene keeps goes before the engine that drew it.
    m_scene = CGalleryScene();
    if (m_gallery != nullptr && m_gallery->Engine() != nullptr) {
        m_gallery->Engine()->ReleaseScreen();
    }
}

void CGalleryShot::OnUpdate(float dt) {
    if (m_scene.update) {
        m_scene.update(dt);
    }
    ++m_frames;
    if (m_frames >= m_scene.frames || (m_scene.done && m_scene.done())) {
        CFEngine::GetInstance()->Quit();
    }
}

bool CGalleryShot::Run() {
    m_gallery = std::make_unique<CGalleryEngine>(m_screen.name, false, m_fullScreen);
    CFEngine* engine = m_gallery->Engine();
    if (engine == nullptr) {
        return false;
    }
    m_scene.engine = engine;
    m_scene.profiles = &m_profiles;
    m_screen.show(m_scene);
    auto* host = static_cast<CSdlHost*>(engine->GetHge());
    // The scene's point in the window: in full screen the scene is scaled into the display's letterbox.
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(host->GetWindow(), &windowWidth, &windowHeight);
    CGlRenderer::Letterbox box = CGlRenderer::FitLetterbox(windowWidth, windowHeight, 800, 600);
    SDL_WarpMouseInWindow(host->GetWindow(),
                          box.x + static_cast<int>(m_scene.pointerX * static_cast<float>(box.width) / 800.0f),
                          box.y + static_cast<int>(m_scene.pointerY * static_cast<float>(box.height) / 600.0f));
    engine->m_updateEvent += MakeDelegate(this, &CGalleryShot::OnUpdate);
    engine->Run();

    Hge* hge = engine->GetHge();
    if (!hge->BeginScene(0)) {
        return false;
    }
    hge->Clear(m_scene.background);
    if (engine->GetScreen() != nullptr) {
        engine->GetScreen()->Render();
    }
    if (m_scene.render) {
        m_scene.render();
    }
    bool read = false;
    if (m_fullScreen) {
        read = host->ReadWindowPixels(&m_width, &m_height, &m_pixels);
    } else {
        m_width = 800;
        m_height = 600;
        read = host->ReadScenePixels(0, 0, m_width, m_height, &m_pixels);
    }
    hge->EndScene();
    return read;
}

bool CGalleryShot::Save() const {
    std::string name = std::string(m_fullScreen ? "full_screen/" : "") + m_screen.name + ".png";
    return CGalleryEngine::SavePicture(m_pixels, m_width, m_height, name);
}
