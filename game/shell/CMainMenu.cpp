// The main menu.
#include "game/shell/CMainMenu.h"

#include "engine/app/CFEngine.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/assets/CFResource.h"
#include "engine/core/CFSound.h"
#include "engine/gui/CFAnimatedObject.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFObjectController.h"
#include "game/play/CGameProcess.h"
#include "game/play/dialogs/CDuelOptions.h"
#include "game/play/dialogs/CYesNo.h"
#include "game/play/records/CProfileStore.h"
#include "game/play/scene/PlayServices.h"
#include "game/shell/CBonusLevelSelector.h"
#include "game/shell/CNewPlayer.h"
#include "game/shell/COptions.h"
#include "game/shell/CScreenFactory.h"
#include "game/shell/CSelectPlayer.h"
#include "game/shell/ShellServices.h"

namespace {

// The index of the background effect's object whose named parts give each button its look and
// place.
constexpr int BUTTONS_OBJECT = 0;
// Updates a dialog that reports closing through `closed`; deletes it once closed. True when it ran.
template <typename Dialog>
bool RunChild(Dialog*& dialog, float dt, bool (Dialog::*closed)() const) {
    // Returns true whenever a dialog existed this frame, including the frame it closes and is
    // deleted. This lets the caller skip the menu's own controller for that frame.
    if (dialog == nullptr) {
        return false;
    }
    dialog->Update(dt);
    if ((dialog->*closed)()) {
        delete dialog;
        dialog = nullptr;
    }
    return true;
}

} // namespace

// The same index i picks a button's part name, its handler in the constructor's table and its slot
// in m_buttons, so the three must stay in one order.
const char* const CMainMenu::BUTTON_NAMES[BUTTON_COUNT] = {
    "bt_start_game", "bt_start_duel", "bt_bonus_games", "bt_exit", "bt_options", "bt_player", "bt_credits", "name",
};

CMainMenu::CMainMenu() {
    m_updateEvent += MakeDelegate(this, &CMainMenu::Update);
    m_renderEvent += MakeDelegate(this, &CMainMenu::Render);
    m_engine = CFEngine::GetInstance();
    m_layer = new CFAnimationLayer();
    // The menu and its dialogs draw from these modules: their sprites are made when a module loads.
    ShellServices::LoadModules(MODULES);

    CProfileStore* profiles = CProfileStore::GetInstance();
    PlayerProfile* current = profiles != nullptr ? profiles->GetCurrentProfile() : nullptr;
    // With no current profile the "username" text is set to "".
    PlayServices::SetText("username", current != nullptr ? current->GetName().c_str() : "");

    m_background = new CFAnimation(m_layer, NO_POSITION, NO_POSITION);
    m_background->Load(PlayServices::Resources(), "main_menu", "background");
    m_background->SetVisible(true, true);
    m_background->Play(true);
    m_controller = new CFObjectController(m_engine->GetMouse());

    // The last entry repeats OnPlayer, so clicking the name label opens the player selection just
    // as the player button does.
    void (CMainMenu::*handlers[BUTTON_COUNT])(CFObject*, int) = {
        &CMainMenu::OnStartGame, &CMainMenu::OnStartDuel, &CMainMenu::OnBonusGames, &CMainMenu::OnExit,
        &CMainMenu::OnOptions,   &CMainMenu::OnPlayer,    &CMainMenu::OnCredits,    &CMainMenu::OnPlayer,
    };
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        auto* button = new CFButton(PlayServices::Resources());
        // A missing part is logged by the lookup; the button then has no look and no place.
        if (CFAnimation* visual = m_background->GetSubstitutedByName(BUTTONS_OBJECT, BUTTON_NAMES[i])) {
            button->AttachAnimation(visual);
        }
        button->AddClickSound();
        // Only the name label gets no tooltip.
        if (i != NAME) {
            button->SetTooltip("Tooltips", BUTTON_NAMES[i], 0.0f);
        }
        if (handlers[i] != nullptr) {
            button->m_clickEvent += MakeDelegate(this, handlers[i]);
        }
        m_buttons[i] = button;
    }
    for (int i : {START_GAME, BONUS_GAMES, START_DUEL, EXIT, OPTIONS, PLAYER, CREDITS, NAME}) {
        m_controller->AddObject(m_buttons[i]);
    }

    // Ambience left over from play is faded out, and the music volume moves to the current
    // player's setting.
    if (CFSound* sound = m_engine->GetSound()) {
        sound->StopAmbience(AMBIENCE_TRACKS, MUSIC_FADE);
        if (current != nullptr) {
            sound->SetMusicVolume(current->GetMusicVolume(), VOLUME_FADE);
        }
    }
    // PlayMusicOnce leaves the menu song running when it already plays, so returning to the menu
    // does not restart it.
    PlayMusicOnce(MENU_MUSIC);

    // Back from a bonus level started in the bonus games window: the window is open again at once.
    if (CGameProcess::IsFromBonusSelector()) {
        // Called with no sender; this also switches relaxed mode off, as a click does.
        OnBonusGames(nullptr, 0);
    }
    // Both this dialog and the bonus selector may open here. Update runs the selector first, so
    // the new-player dialog waits until the selector closes.
    if (profiles == nullptr || profiles->GetProfileCount() < 1) {
        m_newPlayer = new CNewPlayer();
    }

    // The credits cover the whole screen. A press anywhere on them runs OnCredits, which closes
    // them again. Tag 0 means closed and tag 1 means open.
    m_credits = new CFAnimatedObject(PlayServices::Resources());
    m_credits->SetResource(PlayServices::Resources());
    m_credits->AddAnimation("credits", "list");
    m_credits->SetRect(0.0f, 0.0f, SCREEN_WIDTH, SCREEN_HEIGHT);
    m_credits->m_downEvent += MakeDelegate(this, &CMainMenu::OnCredits);
    m_credits->SetTag(0);
    m_credits->Stop(true);
}

// RemoveAll runs before the buttons are deleted so the controller holds no pointer to a freed
// button. The credits are deleted after the controller, which may still list them.
CMainMenu::~CMainMenu() {
    delete m_bonusSelector;
    delete m_options;
    delete m_selectPlayer;
    delete m_newPlayer;
    delete m_duelOptions;
    delete m_exitQuestion;
    m_controller->RemoveAll();
    for (CFButton*& button : m_buttons) {
        delete button;
        button = nullptr;
    }
    delete m_controller;
    delete m_background;
    delete m_credits;
    delete m_layer;
}

CFButton* CMainMenu::GetButton(int button) const {
    return button >= 0 && button < BUTTON_COUNT ? m_buttons[button] : nullptr;
}

bool CMainMenu::AreCreditsOpen() const {
    return m_credits->GetTag() == 1;
}

bool CMainMenu::HasChild() const {
    return m_bonusSelector != nullptr || m_options != nullptr || m_selectPlayer != nullptr || m_newPlayer != nullptr ||
           m_duelOptions != nullptr || m_exitQuestion != nullptr;
}

// The layer animates under every dialog. At most one dialog updates per frame, in a fixed
// priority, with the exit question last. The buttons react only when no dialog is open.
void CMainMenu::Update(float dt) {
    m_layer->Update(dt);
    if (RunChild(m_bonusSelector, dt, &CBonusLevelSelector::IsClosed) || RunChild(m_options, dt, &COptions::IsClosed) ||
        RunChild(m_selectPlayer, dt, &CSelectPlayer::IsClosed) || RunChild(m_newPlayer, dt, &CNewPlayer::IsClosed) ||
        RunChild(m_duelOptions, dt, &CDuelOptions::IsClosed)) {
        return;
    }
    if (m_exitQuestion != nullptr) {
        m_exitQuestion->Update(dt);
        if (m_exitQuestion->IsFinished()) {
            // The question is deleted whatever the answer; only a yes quits.
            if (m_exitQuestion->GetAnswer() == CYesNo::ANSWER_YES) {
                m_engine->Quit();
            }
            delete m_exitQuestion;
            m_exitQuestion = nullptr;
        }
        return;
    }
    m_controller->Update(dt);
}

void CMainMenu::Render() {
    m_layer->Render();
    m_controller->Render();
    // The dialog drawn follows the same priority as Update, so the drawn dialog is the one
    // receiving input.
    if (m_bonusSelector != nullptr) {
        m_bonusSelector->Render();
    } else if (m_options != nullptr) {
        m_options->Render();
    } else if (m_selectPlayer != nullptr) {
        m_selectPlayer->Render();
    } else if (m_newPlayer != nullptr) {
        m_newPlayer->Render();
    } else if (m_duelOptions != nullptr) {
        m_duelOptions->Render();
    } else if (m_exitQuestion != nullptr) {
        m_exitQuestion->Render();
    }
}

void CMainMenu::OnStartGame(CFObject*, int) {
    // The first song comes before the player's first visit to the map.
    PlayerProfile* profile = PlayServices::CurrentProfile();
    // A missing profile counts as not having seen song 0, so the start goes to the first song
    // rather than the map.
    const bool songSeen = profile != nullptr && profile->IsSongSeen(0);
    if (m_engine->GetScreenQueue() != nullptr) {
        m_engine->GetScreenQueue()->RequestScreen(songSeen ? CScreenFactory::SCREEN_MAP
                                                           : CScreenFactory::SCREEN_SONGS_FIRST);
    }
}

void CMainMenu::OnStartDuel(CFObject*, int) {
    // When the current level is past LAST_REGULAR_LEVEL, the level is stepped back once before the
    // duel options open.
    if (CGameProcess::GetCurrentLevel() > CGameProcess::LAST_REGULAR_LEVEL) {
        CGameProcess::PrevLevelNumber();
    }
    m_duelOptions = new CDuelOptions();
    CGameProcess::SetDuelFromNoMoves(false);
}

void CMainMenu::OnBonusGames(CFObject*, int) {
    // Relaxed mode is switched off before the selector is built.
    CGameProcess::SetRelaxedMode(false);
    m_bonusSelector = new CBonusLevelSelector();
}

void CMainMenu::OnExit(CFObject*, int) {
    m_exitQuestion = new CYesNo();
}

void CMainMenu::OnOptions(CFObject*, int) {
    m_options = new COptions();
}

void CMainMenu::OnPlayer(CFObject*, int) {
    m_selectPlayer = new CSelectPlayer();
}

void CMainMenu::PlayMusicOnce(int track) {
    CFSound* sound = m_engine->GetSound();
    // The check keys on this track only. When another song plays, every track (-1) fades out
    // before this one starts looping.
    if (sound != nullptr && !sound->IsMusicPlaying(track)) {
        sound->StopMusic(-1, MUSIC_FADE);
        sound->PlayMusic(track, true, 0, MUSIC_FADE);
    }
}

void CMainMenu::OnCredits(CFObject*, int) {
    // Closing takes the credits out of the controller and brings back the menu song. Opening adds
    // them so their full-screen press can close them, and switches to the credits song.
    if (AreCreditsOpen()) {
        m_credits->SetTag(0);
        m_credits->Stop(true);
        m_controller->RemoveObject(m_credits);
        PlayMusicOnce(MENU_MUSIC);
    } else {
        m_credits->SetTag(1);
        m_controller->AddObject(m_credits);
        m_credits->Play(true);
        PlayMusicOnce(CREDITS_MUSIC);
    }
}
