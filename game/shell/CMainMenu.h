// Screen 2, the main menu: the menu landscape with its buttons and the current player's name, the menu
// music, and one dialog at a time over it: the bonus games, the options, the player list, the new-player
// dialog, the duel options or the exit question. Loading leads here, and so do the adventure map and the level
// screens when they are left.
#pragma once

#include "engine/app/CFScreen.h"

class CBonusLevelSelector;
class CDuelOptions;
class CFAnimatedObject;
class CFAnimation;
class CFAnimationLayer;
class CFButton;
class CFEngine;
class CFObject;
class CFObjectController;
class CNewPlayer;
class COptions;
class CSelectPlayer;
class CYesNo;

class CMainMenu : public CFScreen {
public:
    // The modules the menu and its dialogs draw from, loaded when the menu is made.
    static constexpr const char* MODULES[] = {"Common",  "Tooltips",          "main_menu",  "credits",
                                              "Profile", "Main_Menu_Options", "DuelOptions"};
    static constexpr int MENU_MUSIC = 6;
    static constexpr int CREDITS_MUSIC = 7;
    static constexpr float MUSIC_FADE = 2.0f;
    static constexpr float VOLUME_FADE = 0.5f;
    static constexpr int AMBIENCE_TRACKS = -1; // every track

    // The buttons in the order the menu holds them.
    enum Button { START_GAME, START_DUEL, BONUS_GAMES, EXIT, OPTIONS, PLAYER, CREDITS, NAME, BUTTON_COUNT };
    static const char* const BUTTON_NAMES[BUTTON_COUNT];

    // Builds the menu, starts the menu music, opens the bonus games again when the last level was
    // started there and, when there is no player yet, opens the new-player dialog (after the bonus games).
    CMainMenu();
    // Deletes the open dialog, the buttons, the widget root, the landscape, the credits and the layer.
    ~CMainMenu() override;

    // The open dialog alone takes the frame (dt in seconds) and is deleted once it has closed; with none
    // open the buttons take the mouse.
    void Update(float dt);
    void Render();

    CFButton* GetButton(int button) const;
    CFAnimatedObject* GetCredits() const { return m_credits; }
    bool AreCreditsOpen() const;
    CBonusLevelSelector* GetBonusSelector() const { return m_bonusSelector; }
    COptions* GetOptions() const { return m_options; }
    CSelectPlayer* GetSelectPlayer() const { return m_selectPlayer; }
    CNewPlayer* GetNewPlayer() const { return m_newPlayer; }
    CDuelOptions* GetDuelOptions() const { return m_duelOptions; }
    CYesNo* GetExitQuestion() const { return m_exitQuestion; }
    // True while a dialog is open.
    bool HasChild() const;

private:
    void OnStartGame(CFObject* sender, int button);
    void OnStartDuel(CFObject* sender, int button);
    void OnBonusGames(CFObject* sender, int button);
    void OnExit(CFObject* sender, int button);
    void OnOptions(CFObject* sender, int button);
    void OnPlayer(CFObject* sender, int button);
    void OnCredits(CFObject* sender, int button);
    void PlayMusicOnce(int track);

    CFEngine* m_engine;
    CFAnimation* m_background;
    CFAnimationLayer* m_layer;
    CFObjectController* m_controller;
    CFButton* m_buttons[BUTTON_COUNT] = {};
    CFAnimatedObject* m_credits = nullptr;
    CBonusLevelSelector* m_bonusSelector = nullptr;
    COptions* m_options = nullptr;
    CSelectPlayer* m_selectPlayer = nullptr;
    CNewPlayer* m_newPlayer = nullptr;
    CDuelOptions* m_duelOptions = nullptr;
    CYesNo* m_exitQuestion = nullptr;
};
