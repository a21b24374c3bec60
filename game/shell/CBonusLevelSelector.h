// The main menu's bonus games window: a card for each of the five bonus games, usable once the player
// has completed enough regular levels (4, 14, 24, 34, 44), and a close button. A card starts its bonus
// level on the in-game screen, marked as started from here so that the menu opens this window again when
// the player comes back.
#pragma once

#include <cstdint>

class CFAnimation;
class CFAnimationLayer;
class CFButton;
class CFObject;
class CFObjectController;

class CBonusLevelSelector {
public:
    static constexpr int STATE_SHOWING = 0;
    static constexpr int STATE_HIDING = 1;
    static constexpr int STATE_OPEN = 2;
    static constexpr int BONUS_GAMES = 5;
    static constexpr int TAG_CLOSE = 0;
    // Bonus game k (1..5) is level 50 + k.
    static constexpr int LEVEL_BEFORE_BONUS = 50;

    // Regular levels to complete before bonus game i (0..4) opens: 4, 14, 24, 34, 44.
    static constexpr int RequiredLevels(int i) { return 4 + 10 * i; }

    // Shows ("BonusLevelWindow", "main") at the centre, starts "show", gives each card its look by the
    // current player's progress and starts the menu music (the player's volume) unless it plays.
    CBonusLevelSelector();
    // Deletes the close button, the five card buttons, the window, the widget root and the layer.
    ~CBonusLevelSelector();
    CBonusLevelSelector(const CBonusLevelSelector&) = delete;
    CBonusLevelSelector& operator=(const CBonusLevelSelector&) = delete;

    // Once per frame (dt in seconds), called by the menu: the buttons appear when "show" has ended, and
    // the window reports closed when "hide" has ended.
    void Update(float dt);
    // Clears the whole screen to black (the menu is not seen under the window), then draws the window.
    void Render();
    bool IsClosed() const { return m_closed != 0; }

    // The click of every button: a card starts its level (screen 7), close hides the window.
    void OnButton(CFObject* sender, int button);

    int GetState() const { return m_state; }
    CFButton* GetCloseButton() const { return m_closeButton; }
    CFButton* GetLevelButton(int i) const { return i >= 0 && i < BONUS_GAMES ? m_levelButtons[i] : nullptr; }
    CFAnimation* GetLevelVisual(int i) const { return i >= 0 && i < BONUS_GAMES ? m_levelVisuals[i] : nullptr; }

private:
    void Close();

    int m_state = STATE_SHOWING;
    std::uint8_t m_closed = 0;
    CFAnimationLayer* m_layer;
    CFAnimation* m_window;
    CFObjectController* m_controller;
    CFButton* m_closeButton = nullptr;
    CFButton* m_levelButtons[BONUS_GAMES] = {};
    CFAnimation* m_closeVisual = nullptr;
    CFAnimation* m_levelVisuals[BONUS_GAMES] = {};
};
