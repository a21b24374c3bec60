// The game's screen factory.
#include "game/shell/CScreenFactory.h"

#include "engine/app/CFEngine.h"
#include "engine/app/CFScreen.h"
#include "game/play/CGameProcess.h"
#include "game/shell/CAdventureMap.h"
#include "game/shell/CLoading.h"
#include "game/shell/CMainMenu.h"
#include "game/shell/CSongs.h"
#include "game/shell/CSplashScreen.h"
#include "game/shell/CTrophyRoom.h"
#include "platform/host/CLogger.h"

constexpr CLogger LOG("Screen factory");

CScreenFactory::CScreenFactory() {
    RequestScreen(SCREEN_SPLASH);
}

int CScreenFactory::TransitionFor(int id) {
    if (id == SCREEN_SPLASH || id == SCREEN_LOADING) {
        return CFScreen::TRANSITION_NONE;
    }
    if (id >= SCREEN_DUEL_EASY && id <= SCREEN_GAME) {
        return CFScreen::TRANSITION_BLACK;
    }
    if (id == SCREEN_MAIN_MENU || id == SCREEN_MAP || id == SCREEN_TROPHIES ||
        (id >= SCREEN_SONGS_FIRST && id <= SCREEN_SONGS_LAST)) {
        return CFScreen::TRANSITION_FADE;
    }
    return -1;
}

void CScreenFactory::CreateScreen(int id) {
    CFEngine* engine = CFEngine::GetInstance();
    if (id == SCREEN_QUIT) {
        engine->Quit();
        return;
    }
    int mode = TransitionFor(id);
    if (mode < 0) {
        return;
    }
    // Never give up the current screen for one that cannot be built: the player would be left with none.
    if (!CanConstruct(id)) {
        LOG.Error(engine->GetHge(), "screen %d cannot be built; the current screen stays", id);
        return;
    }
    // The in-game screen loads its level and graphics in its constructor: the old screen is drawn into
    // the snapshot and deleted first.
    if (id >= SCREEN_DUEL_EASY && id <= SCREEN_GAME) {
        engine->ReleaseScreen();
    }
    CFScreen* screen = Construct(id);
    if (screen != nullptr) {
        engine->SetScreen(screen, mode, TRANSITION_SECONDS);
    }
}

bool CScreenFactory::CanConstruct(int id) const {
    return id == SCREEN_SPLASH || id == SCREEN_LOADING || id == SCREEN_MAIN_MENU || id == SCREEN_MAP ||
           (id >= SCREEN_DUEL_EASY && id <= SCREEN_GAME) || id == SCREEN_TROPHIES ||
           (id >= SCREEN_SONGS_FIRST && id <= SCREEN_SONGS_LAST);
}

CFScreen* CScreenFactory::Construct(int id) {
    if (id >= SCREEN_SONGS_FIRST && id <= SCREEN_SONGS_LAST) {
        return new CSongs(id - SCREEN_SONGS_FIRST);
    }
    switch (id) {
    case SCREEN_SPLASH:
        return new CSplashScreen();
    case SCREEN_LOADING:
        return new CLoading();
    case SCREEN_MAIN_MENU:
        return new CMainMenu();
    case SCREEN_MAP:
        return new CAdventureMap();
    case SCREEN_TROPHIES:
        return new CTrophyRoom();
    // The duels at computer strength 0, 2 and 4, and the single game.
    case SCREEN_DUEL_EASY:
        return new CGameProcess(true, 0);
    case SCREEN_DUEL_MEDIUM:
        return new CGameProcess(true, 2);
    case SCREEN_DUEL_HARD:
        return new CGameProcess(true, 4);
    case SCREEN_GAME:
        return new CGameProcess(false, 0);
    default:
        return nullptr;
    }
}
