// The base of every board, the regular board and the bonus boards alike: the cells built from the
// "Field"/"cell" layout (one layout part per cell, a cell's number is its part's index) linked to their
// diagonal neighbours by direction, the cell under the pointer, the spiral walks with which the field
// comes into view and goes away, the board's message window, the per-level figures the results need,
// and the states every board shares. The derived boards add their own states and update and draw
// themselves.
#pragma once

#include <memory>
#include <vector>

#include "game/play/board/CLevelStatistics.h"
#include "game/play/records/PlayerProfile.h"

class CPlayScene;
class CBoardCell;
class CBoardMessage;
class CFAnimation;
class CFAnimationLayer;
class CFEngine;
class CManaIndicator;
class CPotion;

class CLevelBase {
public:
    static constexpr int RUNNERS = 4;
    static constexpr int MAX_NEIGHBOURS = 6;
    // Two cells are linked when both their x and y lie closer than this (whole pixels).
    static constexpr int LINK_DISTANCE = 35;
    // A neighbour whose x lies within this of the cell's has no direction (straight above or below).
    static constexpr int DIRECTION_SLACK = 3;
    static constexpr int OUTLINE_HALF = 27;
    static constexpr float STEP_SECONDS = 0.05f;
    static constexpr int SPIRAL_PHASES = 5;
    static constexpr int SPIRAL_STEPS[SPIRAL_PHASES] = {9, 7, 5, 3, 1};
    // The mana runners start this many turns behind the normal ones.
    static constexpr int MANA_RUNNER_DELAY = 2;
    // Sound table numbers of the field coming into view and going away.
    static constexpr int SOUND_FIELD_APPEARS = 0;
    static constexpr int SOUND_FIELD_DISAPPEARS = 25;
    // The pause before the field starts to go away at the level's end, in seconds.
    static constexpr float DISAPPEAR_DELAY = 0.5f;

    // The states of a level: one numbering for every board. The level base runs the states the boards
    // share; a board runs its own. Where a number means one thing on the regular board and another on a
    // bonus board, each meaning has a name of its own for that number.
    enum State : int {
        // Nothing runs: the level's end has handed control back to the screen.
        STATE_IDLE = 0,
        // The field comes into view, cell by cell along the spiral.
        STATE_INTRO = 1,
        // The frame part of the background is hidden on entry. On the regular board this is where the
        // chips are laid from the level's codes and revealed group by group; no bonus board enters it.
        STATE_HIDE_FRAME = 2,
        STATE_FILL = STATE_HIDE_FRAME,
        // The panels come in (the spell panel and the goal panel; a bonus board has the goal panel only);
        // play starts once they are at rest.
        STATE_OPEN_PANELS = 3,
        // The player's turn; on the regular board in a duel, asking for it hands the turn to the other side.
        STATE_PLAY = 4,
        // Regular board, duel: the computer's turn.
        STATE_COMPUTER = 5,
        // Regular board: the chips behind a resolved chain slide forward along its path.
        STATE_COLLAPSE = 6,
        // The bonus game that clears groups: the chips above the cleared cells fall.
        STATE_FALLING = STATE_COLLAPSE,
        // Regular board: the cells a blast emptied are filled again.
        STATE_REFILL = 7,
        // Regular board: a pending roller, shift or tornado starts, then moves.
        STATE_ITEM_EFFECT = 8,
        STATE_ITEM_MOTION = 9,
        // The statistics window of the level's end; its closing leads to the after-level state.
        STATE_STATISTICS = 10,
        // The level has ended: the field goes away along the spiral, then the statistics window opens.
        STATE_LEVEL_END = 11,
        // Waiting for the hint character to be ready; then the field comes into view.
        STATE_WAIT_CHARACTER = 12,
        // The level's event window is open; its closing leads to the wait for the hint character.
        STATE_EVENT = 13,
        // Regular board, duel: the window that presents the opponent, closed like the event window.
        STATE_DUEL_INTRO = 14,
        // The results are stored and the award windows shown one by one; then the next level or a menu.
        STATE_AFTER_LEVEL = 15,
    };

    // How a duel ended: won on goals, won because the computer had no move, lost because the player had
    // no move and no mana for a spell, lost by the strength rule at computer strength 0, 2 and 4.
    enum DuelOutcome : int {
        DUEL_WON = 0,
        DUEL_WON_NO_MOVES = 1,
        DUEL_NO_MOVES_LOST = 2,
        DUEL_LOST_ON_MANA = 3,
        DUEL_LOST_ON_GOALS = 4,
        DUEL_LOST_ON_EITHER = 5,
    };

    // Two layers and the layout (shown, on the second layer); the current player's per-level records
    // (highest combo, longest chain, potion filled) are cleared. BuildCells makes the cells.
    // `scene` is the screen the level is played on; it outlives the board.
    explicit CLevelBase(CPlayScene& scene);
    // Stops every sound effect (not the music or the ambience), deletes every cell with its chip, the open
    // message, then the layout and both layers.
    virtual ~CLevelBase();
    CLevelBase(const CLevelBase&) = delete;
    CLevelBase& operator=(const CLevelBase&) = delete;

    virtual void Update(float dt) = 0;
    virtual void Render() = 0;
    // Removes the chip of `cell` and makes an item of `type` there (the cheat keys); boards that make
    // items do it, the base does nothing.
    virtual void ReplaceChip(CBoardCell* cell, int type);

    // Builds a cell for every part of the layout (position: the part's top-left at frame 0; animation:
    // the part's first child, hidden; the diamond outline of half-width 27 around the position), then the
    // neighbour links and their directions, the extreme cells, and resets the spiral runners.
    void BuildCells();
    // Finds the cell whose outline holds the pointer (the first in cell order), or none.
    void UpdateHover();
    // Stores the state and acts on the common ones (the field coming in, the frame hidden, play, the
    // level's end, its event window and the after-level state); others are only stored.
    virtual void SetState(int state);
    int GetState() const { return m_state; }
    // Called each frame while the field comes into view: four runners walk a square spiral inward from
    // the top, right, bottom and left cells one step per 0.05 s, showing each cell with "normal_blink";
    // the mana runners follow two turns behind with "mana_blink" and the cell's mana marker.
    void PlayFieldAppear(float dt);
    // The same spiral with the normal runners only; each reached cell is hidden and plays "mana_out"
    // when it still shows its mana, else "normal_out".
    void PlayFieldDisappear(float dt);
    // True once the normal runners have walked the whole spiral.
    bool IsSpiralDone() const { return m_phase >= SPIRAL_PHASES; }
    // True once the field has wholly come into view: the mana runners have walked their spiral too
    // when they run.
    bool IsFieldInView() const;
    // Sends the runners back to their corners, for the next walk.
    void RestartSpiral();

    const std::vector<CBoardCell*>& GetCells() const { return m_cells; }
    // Cell `number`, or null outside the board.
    CBoardCell* GetCell(int number) const;
    CBoardCell* GetCellUnderMouse() const { return m_cellUnderMouse; }
    CBoardCell* GetTopCell() const { return m_topCell; }
    CBoardCell* GetBottomCell() const { return m_bottomCell; }
    CBoardCell* GetLeftCell() const { return m_leftCell; }
    CBoardCell* GetRightCell() const { return m_rightCell; }
    CFAnimation* GetLayout() const { return m_layout.get(); }
    CFAnimationLayer* GetLayer(int i) const { return i == 0 ? m_layer.get() : m_layoutLayer.get(); }

    // The animation whose frame part the hide-frame state hides and the level end shows again (the
    // in-game background).
    void SetFrameAnimation(CFAnimation* frame) { m_frameAnimation = frame; }
    // The frame part of a background: child 1 of object 0, then the first child twice down; or null.
    static CFAnimation* FramePart(CFAnimation* background);

    bool IsRankChanged() const { return m_rankChanged; }
    void SetRankChanged(bool on) { m_rankChanged = on; }
    void SetNoticePending(bool on) { m_noticePending = on; }
    int GetDuelOutcome() const { return m_duelOutcome; }
    void SetDuelOutcome(int outcome) { m_duelOutcome = outcome; }
    void SetManaRunners(bool on) { m_manaRunnersOn = on; }
    int GetAiLevel() const { return m_aiLevel; }
    void SetAiLevel(int level) { m_aiLevel = level; }
    bool IsSpellCast() const { return m_spellCast; }
    int GetSpellsCast() const { return m_spellsCast; }
    // The open window over the board (event, statistics, duel outcome, rank, trophy, medal), or null;
    // owned by the board.
    CBoardMessage* GetMessage() const { return m_message.get(); }
    // The counting rows of the statistics window.
    const CLevelStatistics& GetStatistics() const { return m_statistics; }

    // ---- the level's end ----
    // Writes the level's results into the current player's record and saves the profiles file (a won
    // duel: only score and mana, not saved); notes the rank, trophy and medal windows still owed.
    void StoreResults();
    // Once per frame in the after-level state: one window at a time, the rank first, then the trophies
    // and the medals in order, each the frame after the previous one closed; then the song of a finished
    // location, the trophy room when something was won, or the next level. A duel returns to a menu or
    // is played again.
    void UpdateAfterLevel(float dt);
    // Once per frame while the level's end window is open (dt in seconds): when it has closed, a won duel
    // shows its statistics, a lost one leaves or plays again by the button chosen, and the statistics
    // window of the statistics state hands over to the after-level state.
    void UpdateAfterMessage(float dt);

protected:
    struct Runner {
        CBoardCell* cell = nullptr;
        int direction = 0;
        bool started = false;
    };
    // One spiral step of a set of runners; returns the cells reached (null where a runner stepped off).
    void StepRunners(Runner* runners, CBoardCell** reached);
    void ResetRunners();
    // Counts one step of a spiral; at the end of a side every runner turns and the next side begins.
    void CountStep(Runner* runners, int& stepsLeft, int& phase);
    // The in-game screen's potion and mana indicator, or null (a screen without the game's own parts).
    CPotion* Potion() const;
    CManaIndicator* ManaIndicator() const;
    // The tile of a cell: the first child of its layout part, or null.
    static CFAnimation* TileOf(const CBoardCell* cell);
    // The screen the level is played on.
    CPlayScene& Scene() const { return m_scene; }

    CPlayScene& m_scene;
    // The cells in board order as the boards walk them, and the same cells owned.
    std::vector<CBoardCell*> m_cells;
    std::vector<std::unique_ptr<CBoardCell>> m_ownedCells;
    CFAnimation* m_frameAnimation = nullptr;
    CBoardCell* m_cellUnderMouse = nullptr;
    bool m_rankChanged = false;
    bool m_noticePending = false;
    int m_duelOutcome = 0;
    int m_state = STATE_IDLE;
    CFEngine* m_engine;
    std::unique_ptr<CFAnimationLayer> m_layer;
    std::unique_ptr<CFAnimationLayer> m_layoutLayer;
    std::unique_ptr<CFAnimation> m_layout;
    CBoardCell* m_topCell = nullptr;
    CBoardCell* m_bottomCell = nullptr;
    CBoardCell* m_leftCell = nullptr;
    CBoardCell* m_rightCell = nullptr;
    Runner m_runners[RUNNERS];
    Runner m_manaRunners[RUNNERS];
    int m_stepsLeft = 0;
    int m_phase = 0;
    int m_manaStepsLeft = 0;
    int m_manaPhase = 0;
    float m_stepTimer = 0.0f;
    bool m_appearSoundOwed = true;
    bool m_manaRunnersOn = true;
    bool m_greetingOwed = true;
    bool m_spellCast = false;
    int m_aiLevel = 0;
    int m_spellsCast = 0;
    int m_longestChain = 0;
    bool m_newTrophies[PlayerProfile::TROPHY_COUNT] = {};
    bool m_newMedals[PlayerProfile::MEDAL_COUNT] = {};
    std::unique_ptr<CBoardMessage> m_message;
    CLevelStatistics m_statistics;

    // The frame of the states every board shares, once per frame (dt in seconds): the field coming into
    // view, the wait for the hint character, the windows before the level (event, duel opponent), the
    // field going away, the statistics window and the after-level windows. False in a state the board
    // runs itself.
    bool UpdateCommonState(float dt);
    // The state that follows the field's coming into view.
    virtual int StateAfterIntro() const { return STATE_HIDE_FRAME; }
    // The board's own work on the statistics rows each frame of the statistics window, after the
    // window's update (dt in seconds); the base counts them on by the frame time.
    virtual void UpdateStatistics(float dt) { AdvanceStatistics(dt); }

    // Loads module `module` and opens the window of its effect `effect` in place of the open one, or logs
    // that it is missing and opens none.
    void OpenLevelMessage(const char* module, const char* effect);
    // Deletes the open window, if any.
    void CloseLevelMessage();
    // The statistics rows count on by `step` seconds against the open window's frame and are written
    // into their texts; nothing without a window.
    void AdvanceStatistics(float step);

private:
    // The music sinks to volume 10 (over 0.5 s) under an award window, when it is louder.
    void DuckMusic();
    // After levels 10, 20, .. 50, the first time: the song of the finished location. True when requested.
    bool RequestSongOnce();
    void RequestScreen(int screen);
};
