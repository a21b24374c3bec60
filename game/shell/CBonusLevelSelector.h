// The main menu's bonus games window: a card for each of the five bonus games, usable once the player
// has completed enough regular levels (4, 14, 24, 34, 44), and a close button. A card starts its bonus
// level on the in-game screen, marked as started from here so that the menu opens this window again when
// the player comes back.
#pragma once

#include "game/play/dialogs/CDialogLayout.h"

class CFAnimation;
class CFButton;
class CFObject;

class CBonusLevelSelector {
public:
    // The modules the window draws from, loaded when it is made.
    static constexpr const char* MODULES[] = {"Common", "BonusLevelWindow"};
    static constexpr int STATE_SHOWING = CFDialog::PHASE_SHOWING;
    static constexpr int STATE_HIDING = CFDialog::PHASE_CLOSING;
    static constexpr int STATE_OPEN = CFDialog::PHASE_RUNNING;
    static constexpr int BONUS_GAMES = 5;
    static constexpr int TAG_CLOSE = 0;
    // Bonus game k (1..5) is level 50 + k.
    static constexpr int LEVEL_BEFORE_BONUS = 50;

    // Regular levels to complete before bonus game i (0..4) opens: 4, 14, 24, 34, 44.
    static constexpr int RequiredLevels(int i) { return 4 + 10 * i; }

    // Shows ("BonusLevelWindow", "main") at the centre, starts "show", gives each card its look by the
    // current player's progress and starts the menu music (the player's volume) unless it plays.
    CBonusLevelSelector();
    // The dialog deletes the close button, the five card buttons, the window, the widget root and the
    // layer.
    ~CBonusLevelSelector() = default;
    CBonusLevelSelector(const CBonusLevelSelector&) = delete;
    CBonusLevelSelector& operator=(const CBonusLevelSelector&) = delete;

    // Once per frame (dt in seconds), called by the menu: the buttons appear when "show" has ended, and
    // the window reports closed when "hide" has ended.
    void Update(float dt);
    // Clears the whole screen to black (the menu is not seen under the window), then draws the window.
    void Render();
    bool IsClosed() const { return m_dialog.IsFinished(); }

    // The click of every button: a card starts its level (screen 7), close hides the window.
    void OnButton(CFObject* sender, int button);

    int GetState() const { return m_dialog.GetPhase(); }
    CFButton* GetCloseButton() const { return m_closeButton; }
    CFButton* GetLevelButton(int i) const { return i >= 0 && i < BONUS_GAMES ? m_levelButtons[i] : nullptr; }
    CFAnimation* GetLevelVisual(int i) const { return i >= 0 && i < BONUS_GAMES ? m_levelVisuals[i] : nullptr; }

private:
    void BuildButtons();
    void Close();

    CDialogLayout m_dialog;
    CFButton* m_closeButton = nullptr;
    CFButton* m_levelButtons[BONUS_GAMES] = {};
    CFAnimation* m_closeVisual = nullptr;
    CFAnimation* m_levelVisuals[BONUS_GAMES] = {};
};
