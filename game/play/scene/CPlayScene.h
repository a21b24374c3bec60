// What the pieces of a level (boards, chips, panels, dialogs) need from the screen the level is played
// on: the in-game background whose parts the panels live on, the board's chain and cells, the side in
// turn, the hint character, the level being played and the screen's other pieces. The in-game screen
// derives from it and hands itself to the pieces it builds; tests use a small fixture. The base answers
// every question neutrally (nothing to reach is simply skipped), so a piece can be built and drawn with
// a plain scene.
#pragma once

#include <vector>

class CBoardCell;
class CFAnimation;
class CFObjectController;
class CGiggle;
class CItemScrolls;
class CLevelBase;
class CScoreKeeper;
class IInGameParts;

class CPlayScene {
public:
    CPlayScene() = default;
    virtual ~CPlayScene() = default;
    CPlayScene(const CPlayScene&) = delete;
    CPlayScene& operator=(const CPlayScene&) = delete;

    // The in-game background's child "main" whose parts hold the panels (mana indicator, item scrolls),
    // or null when there is none.
    virtual CFAnimation* GetBackgroundMain() { return nullptr; }
    // The level's score keeper, or null.
    virtual CScoreKeeper* GetScoreKeeper() { return nullptr; }
    // 0 the player, 1 the computer in a duel.
    virtual int GetSideInTurn() { return 0; }

    // The board: the colour of the chain being resolved (-1 when it has none), the chain's last cell
    // (null without a chain), the chain's cells in order, and every cell of the board.
    virtual int GetChainColour() { return -1; }
    virtual CBoardCell* GetChainEnd() { return nullptr; }
    virtual const std::vector<CBoardCell*>& GetChain() { return s_noCells; }
    virtual const std::vector<CBoardCell*>& GetCells() { return s_noCells; }
    // True while the board has something pending that keeps the hint character's window open.
    virtual bool IsHintHeldByBoard() { return false; }

    // The regular board's turn as the spell panel sees it: the tutorial step it is on (0 none) and a
    // new one, whether the player may act now, and whether any chain is left to draw.
    virtual int GetTutorialStep() { return 0; }
    virtual void SetTutorialStep(int /*step*/) {}
    virtual bool IsPlayersTurn() { return false; }
    virtual bool IsAnyMoveLeft() { return true; }
    // How the duel ended on the board (0 while undecided or without a duel).
    virtual int GetDuelOutcome() { return 0; }

    // The hint character: its state, a new state, a message queued behind the current one, a message
    // shown at once, and closing its window.
    virtual int GetHintState() { return 0; }
    virtual void SetHintState(int /*state*/) {}
    virtual void QueueHintMessage(int /*message*/) {}
    virtual void ShowHintMessage(int /*message*/) {}
    virtual void CloseHintWindow() {}

    // Relaxed mode: the potion neither drains nor refills.
    virtual bool IsRelaxedMode() { return false; }

    // ---- The level being played. ----
    // The current level number: 1..50 regular, 51..55 bonus, 56..58 duels.
    virtual int GetLevelNumber() { return 1; }
    // Sets the current level number (a duel chosen over the play).
    virtual void SetLevelNumber(int /*level*/) {}
    // Moves the current level number on in play order.
    virtual void MoveToNextLevel() {}
    virtual bool IsDuel() { return false; }
    // The level was started from the bonus selector.
    virtual bool StartedFromBonusSelector() { return false; }
    // A duel started from the no-more-moves dialog (it returns to the map, not the main menu).
    virtual bool DuelStartedFromNoMoves() { return false; }
    virtual void SetDuelStartedFromNoMoves(bool /*on*/) {}
    // The level is torn down and built again at the end of this frame.
    virtual void RequestRestart() {}
    // A restart has been asked for and not yet carried out.
    virtual bool IsRestartRequested() const { return false; }
    // Where the songs screen returns: the trophy room (something was won before it) or the map.
    virtual void SetTrophyRoomAfterSongs(bool /*on*/) {}

    // ---- The pieces of the screen (null when the scene has none). ----
    // The board of the level.
    virtual CLevelBase* GetBoard() { return nullptr; }
    virtual CGiggle* GetGiggle() { return nullptr; }
    virtual IInGameParts* GetParts() { return nullptr; }
    virtual CItemScrolls* GetItemScrolls() { return nullptr; }
    // The in-game background (its sounds are muted while the hint character talks).
    virtual CFAnimation* GetBackground() { return nullptr; }
    // The screen's widget root: boards add their own buttons to it.
    virtual CFObjectController* GetWidgets() { return nullptr; }
    // The spell cursor that follows the pointer while a spell is chosen.
    virtual CFAnimation* GetMouseParticle() { return nullptr; }

    // ---- The parts' seam, skipped without parts. ----
    // Mana of side 0 (the player) or 1 (the computer), and the side's mana still flying to the panel.
    virtual int GetMana(int /*side*/) { return 0; }
    virtual int GetManaInFlight(int /*side*/) { return 0; }
    virtual void SetPotionPaused(bool /*paused*/) {}
    virtual void OpenNoMoreMoves() {}

    // ---- Music: the track playing, and the next enabled track started (returned). ----
    virtual int GetMusicTrack() { return 0; }
    virtual int NextMusicTrack() { return 0; }

private:
    static const std::vector<CBoardCell*> s_noCells;
};
