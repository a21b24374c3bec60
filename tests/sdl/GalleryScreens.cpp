// The gallery's table of screens and the shot that runs one entry.
#include "tests/sdl/GalleryScreens.h"

#include <SDL.h>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFResource.h"
#include "engine/core/CFScreen.h"
#include "engine/core/CScreenQueue.h"
#include "engine/gui/CFButton.h"
#include "game/play/CBoardMessage.h"
#include "game/play/CBonusBoard.h"
#include "game/play/CGameField.h"
#include "game/play/CGameProcess.h"
#include "game/play/CLevelBase.h"
#include "game/play/CLevelStatistics.h"
#include "game/play/CLevelStore.h"
#include "game/shell/CAdventureMap.h"
#include "game/shell/CMainMenu.h"
#include "game/shell/CScreenFactory.h"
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

void ShowLoading(CGalleryScene& scene) {
    StartShell(scene);
    scene.engine->GetScreenQueue()->RequestScreen(CScreenFactory::SCREEN_LOADING);
    scene.frames = 100; // the bar about half way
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
void ShowExitQuestion(CGalleryScene& scene) {
    ShowMenu(scene, CMainMenu::EXIT);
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
void CheckMenuDialog(const CGalleryShot& shot) {
    CheckMenu(shot);
    float red = 0, blue = 0;
    for (int dx = -40; dx <= 40; dx += 20) {
        red += Red(shot.At(400 + dx, 300));
        blue += Blue(shot.At(400 + dx, 300));
    }
    EXPECT_GT(red, blue) << "parchment under the dialog";
}

// ---- the adventure map ----

// The map for a player who has finished `completed` levels, resting at `position` (0 the first land's
// end of the map, 1 the last land's).
void ShowMapAt(CGalleryScene& scene, int completed, float position) {
    scene.profiles->CreateProfile("MIRA");
    scene.profiles->SetCurrentProfile(0);
    PlayerProfile* player = scene.profiles->GetCurrentProfile();
    player->SetRegularLevelsCompleted(completed);
    player->SetRegularProgress(completed + 1);
    player->SetLevelsShownOnMap(completed);
    player->SetFirstMapVisit(false);
    player->SetMapTourDue(false);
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

template <int LOCATION>
void ShowMapLocation(CGalleryScene& scene) {
    // Half way through the location, the map glided over to it.
    ShowMapAt(scene, (LOCATION - 1) * LEVELS_PER_LOCATION + LEVELS_PER_LOCATION / 2,
              static_cast<float>(LOCATION - 1) / static_cast<float>(LOCATIONS - 1));
    scene.frames = 150;
}

// ---- play ----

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

// Level 1 with a chain of three drawn part-way through its tutorial cells.
void ShowLevelMidChain(CGalleryScene& scene) {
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

// A duel against the weakest computer, a while into the play.
void ShowDuel(CGalleryScene& scene) {
    StartLevel(scene, 56, true, 0);
    scene.frames = 600;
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
    scene.done = [message, waited] {
        return message->GetPhase() == CBoardMessage::PHASE_WAITING && ++*waited > 60;
    };
    return message;
}

// The statistics after level 8: its picture, the rows counting up to their figures.
void ShowStatistics(CGalleryScene& scene) {
    std::shared_ptr<CBoardMessage> message = ShowWindow(scene, "Regular_levels_Statistics");
    auto statistics = std::make_shared<CLevelStatistics>();
    scene.keep.push_back(statistics);
    CFAnimation* layout = message->GetAnimation();
    layout->SetChildrenFollow(false);
    for (int i = 0; i < CLevelStatistics::PICTURES; ++i) {
        layout->GetSubstituted(CLevelStatistics::PICTURE_OBJECT, i)->SetVisible(false, true);
    }
    CFAnimation* picture = layout->GetSubstituted(CLevelStatistics::PICTURE_OBJECT, 0);
    picture->SetVisible(true, true);
    picture->SetChildrenFollow(true);
    picture->SetFrame(1.0f, true, false);
    statistics->Fill(false, {7, 4, 180, 95, 12840});
    scene.update = [message, statistics](float dt) {
        message->Update(dt);
        statistics->Advance(dt, message->GetAnimation()->GetCurrentFrame());
        statistics->WriteTexts();
    };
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
        {"splash", ShowSplash, nullptr},
        {"loading", ShowLoading, nullptr},
        {"menu", ShowMainMenu, CheckMenu},
        {"new_player", ShowNewPlayer, CheckMenuDialog},
        {"select_player", ShowSelectPlayer, CheckMenuDialog},
        {"options", ShowOptions, CheckMenuDialog},
        {"duel_options", ShowDuelOptions, CheckMenuDialog},
        {"exit_question", ShowExitQuestion, CheckMenuDialog},
        {"credits", ShowCredits, nullptr},
        {"adventure_map", ShowAdventureMap, CheckAdventureMap},
        {"map_location_1", ShowMapLocation<1>, nullptr},
        {"map_location_2", ShowMapLocation<2>, nullptr},
        {"map_location_3", ShowMapLocation<3>, nullptr},
        {"map_location_4", ShowMapLocation<4>, nullptr},
        {"map_location_5", ShowMapLocation<5>, nullptr},
        {"ingame", ShowLevelMidChain, CheckLevelMidChain},
        {"bonus_51", ShowBonusLevel<51>, CheckBonusLevel},
        {"bonus_52", ShowBonusLevel<52>, CheckBonusLevel},
        {"bonus_53", ShowBonusLevel<53>, CheckBonusLevel},
        {"bonus_54", ShowBonusLevel<54>, CheckBonusLevel},
        {"bonus_55", ShowBonusLevel<55>, CheckBonusLevel},
        {"duel", ShowDuel, nullptr},
        {"statistics", ShowStatistics, CheckStatistics},
        {"rank", ShowRank, CheckNotice},
        {"trophy", ShowTrophy, CheckNotice},
        {"medal", ShowMedal, CheckNotice},
    };
    return s_screens;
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
    SDL_WarpMouseInWindow(host->GetWindow(), static_cast<int>(m_scene.pointerX), static_cast<int>(m_scene.pointerY));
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
