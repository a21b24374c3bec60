// The parts of the in-game screen that live in pieces of their own: the potion, the mana indicator, the
// spell panel, the computer's cursor and the dialogs opened over the play (in-game menu, rules,
// no-more-moves). The in-game screen drives them through this seam, built by a factory that the game
// registers; without one the screen runs with the parts it owns itself (background, board slot, item
// scrolls, score keeper, hint character, buttons) and every call below is simply skipped.
#pragma once

class CManaIndicator;
class CPotion;

class IInGameParts {
public:
    virtual ~IInGameParts() = default;

    // A level is set up: the potion and the mana indicator of a single game or a duel.
    virtual void BuildPotionAndMana(bool isDuel) = 0;
    // The spell panel, built after the board.
    virtual void BuildSpellPanel(bool isDuel) = 0;
    // The level is torn down (restart, screen end): spell panel, potion and mana indicator.
    virtual void DeleteLevelParts() = 0;

    // Once per frame while no dialog holds the play: potion, mana indicator, spell panel and the
    // computer's cursor (dt in seconds).
    virtual void Update(float dt) = 0;
    // The potion is drawn under the board, the spell panel and the mana indicator over it.
    virtual void RenderPotion() = 0;
    virtual void RenderPanels() = 0;
    // The computer's cursor, drawn last while no dialog is open.
    virtual void RenderCursor() = 0;

    // The potion and the mana indicator, or null before a level is set up.
    virtual CPotion* GetPotion() = 0;
    virtual CManaIndicator* GetManaIndicator() = 0;
    virtual bool IsPotionEmpty() = 0;
    virtual void SetPotionPaused(bool paused) = 0;
    virtual void TogglePotionPause() = 0;
    // Mana of side 0 (the player) or 1 (the computer).
    virtual int GetMana(int side) = 0;
    virtual void SetMana(int side, int mana) = 0;
    // Adds mana that flies in from (x, y), animated.
    virtual void AddMana(int side, int amount, float x, float y) = 0;

    // Dialogs over the play: opening them, and whether one is open. UpdateDialog runs the open dialog
    // and returns false once it has finished (it is then deleted).
    virtual void OpenMenu() = 0;
    virtual void OpenRules() = 0;
    virtual void OpenNoMoreMoves() = 0;
    virtual bool IsDialogOpen() = 0;
    virtual bool IsNoMoreMovesOpen() = 0;
    virtual void UpdateDialog(float dt) = 0;
    virtual void RenderDialog() = 0;
};
