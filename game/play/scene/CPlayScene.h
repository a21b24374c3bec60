// What the pieces of a level (chips, score keeper, panels, potion) need from the screen the level is
// played on: the in-game background whose parts the panels live on, the board's chain and cells, the
// side in turn, the hint character and the relaxed-mode flag. The in-game screen derives from it and
// registers itself while it lives; tests register a small fixture. Every piece works without a current
// scene (nothing to reach is simply skipped), so a piece can be built and drawn on its own.
#pragma once

#include <vector>

class CBoardCell;
class CFAnimation;
class CScoreKeeper;

class CPlayScene {
public:
    // Becomes the current scene (the last one made wins).
    CPlayScene();
    // Stops being the current scene when it still is.
    virtual ~CPlayScene();
    CPlayScene(const CPlayScene&) = delete;
    CPlayScene& operator=(const CPlayScene&) = delete;

    // The scene the level is played on, or null.
    static CPlayScene* GetCurrent() { return s_current; }

    // The in-game background's child "main" whose parts hold the panels (mana indicator, item scrolls),
    // or null when there is none.
    virtual CFAnimation* GetBackgroundMain() = 0;
    // The level's score keeper, or null.
    virtual CScoreKeeper* GetScoreKeeper() = 0;
    // 0 the player, 1 the computer in a duel.
    virtual int GetSideInTurn() = 0;

    // The board: the colour of the chain being resolved (-1 when it has none), the chain's last cell
    // (null without a chain), the chain's cells in order, and every cell of the board.
    virtual int GetChainColour() = 0;
    virtual CBoardCell* GetChainEnd() = 0;
    virtual const std::vector<CBoardCell*>& GetChain() = 0;
    virtual const std::vector<CBoardCell*>& GetCells() = 0;
    // True while the board has something pending that keeps the hint character's window open.
    virtual bool IsHintHeldByBoard() = 0;

    // The hint character: its state, a new state, a message queued behind the current one, a message
    // shown at once, and closing its window.
    virtual int GetHintState() = 0;
    virtual void SetHintState(int state) = 0;
    virtual void QueueHintMessage(int message) = 0;
    virtual void ShowHintMessage(int message) = 0;
    virtual void CloseHintWindow() = 0;

    // Relaxed mode: the potion neither drains nor refills.
    virtual bool IsRelaxedMode() = 0;

private:
    static CPlayScene* s_current;
};
