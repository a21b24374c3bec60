// What the bonus boards share: a short action game on the board of cells instead of chains. The frame
// runs the level from the event window and the hint character's greeting, through the field coming
// into view and the goal panel sliding in, to the game itself, the field going away and the statistics
// window whose rows count up to the game's figures; the game's result goes to the player's mana. On the
// way it teaches each game once per player with hint windows and an arrow at the cell that matters.
// Each game derives from it and brings its rules, its pieces and its statistics.
#pragma once

#include <memory>
#include <vector>

#include "engine/assets/CFAnimation.h"
#include "game/play/board/CLevelBase.h"
#include "game/play/hud/CMover.h"

class CChip;
class CFAnimationLayer;
class CGiggle;
class CItemScrolls;
class CMoveIndicator;

class CBonusBoard : public CLevelBase {
public:
    // The board layout the games are written for: a 10 x 10 diamond of cells.
    static constexpr int CELL_COUNT = 100;
    // The hint window lies strictly inside this rectangle; a press there closes a tutorial step.
    static constexpr float HINT_LEFT = 150.0f;
    static constexpr float HINT_RIGHT = 420.0f;
    static constexpr float HINT_TOP = 60.0f;
    static constexpr float HINT_BOTTOM = 145.0f;
    // Statistics rows start at these frames of the window and count over the game's time.
    static constexpr int ROW_START_FRAMES[3] = {12, 18, 24};
    // A press on the statistics window counts this many seconds at once and speeds the window up.
    static constexpr float ROW_PRESS_SECONDS = 5.0f;
    static constexpr float ROW_PRESS_SPEED = 100.0f;
    static constexpr int MAX_ROWS = 3;
    static constexpr int MARK_SLOTS = 20;
    // The goal panel's label of a game's marks (empty on the other levels).
    static constexpr const char* MARKS_LABEL = "item_scroll_marks";
    // The parts of the walking pieces for directions 0..3.
    static constexpr const char* DIRECTION_PARTS[4] = {"top_right", "bottom_right", "bottom_left", "top_left"};

    // Deletes the tutorial arrow, the per-cell animations and the arrow layer and clears the marks'
    // label; the level base then deletes the cells and an open window.
    ~CBonusBoard() override;

    // Hover, the state's work, then the layers (dt in seconds).
    void Update(float dt) override;
    // The field, the game's pieces, the open window, and the tutorial arrow above everything.
    void Render() override;
    // The level base's entry work, then the frame's own (panels, statistics).
    void SetState(int state) override;

    // False when the field layout is not the 10 x 10 board the games need (logged; the level is refused).
    bool IsUsable() const { return m_usable; }
    int GetBonusKind() const { return m_bonusKind; }
    // 0 while no tutorial window is open, else the step (1..3) of the open one.
    int GetTutorialStep() const { return m_tutorialStep; }
    CFAnimation* GetTutorialArrow() const { return m_arrow.get(); }
    // The per-cell "show_item" and "kill_item" animations (null where the game has none).
    CFAnimation* GetShowItem(int cell) const;
    CFAnimation* GetKillItem(int cell) const;
    CFAnimationLayer* GetArrowLayer() const { return m_arrowLayer.get(); }
    // The move counter, held at frame 0: no bonus game counts moves.
    CMoveIndicator* GetMoveIndicator() const { return m_moveIndicator.get(); }
    // Whole drain steps the potion holds: the seconds left of the games against the clock.
    int SecondsLeft() const;

    // The figure the player walks from cell to cell in the walking games: its picture, its direction
    // arrow, the cell it stands on or walks to, its direction (-1 before its first step) and its mover.
    struct WalkingFigure {
        std::unique_ptr<CFAnimation> animation;
        std::unique_ptr<CFAnimation> arrow;
        CBoardCell* cell = nullptr;
        int direction = -1;
        std::unique_ptr<CMover> mover;
    };

protected:
    // The arrow cell of a tutorial row whose arrow stands where its effect puts it, at no cell.
    static constexpr int ARROW_AT_DEFAULT = -1;
    // One row of a game's tutorial table, with its condition already evaluated.
    struct TutorialRow {
        int message = 0;
        int profileByte = 0;
        bool due = false;
        // The arrow's effect of "DoviveZezuv" and the cell it points at (ARROW_AT_DEFAULT: none), or no
        // arrow (null).
        const char* arrow = nullptr;
        int arrowCell = 0;
    };

    // The frame over the level base: the field built from the layout (checked for 100 cells) without
    // the mana runners, and the arrow layer. `statisticsKey` names the statistics window's module,
    // `textPrefix` its text variables; `lastTutorialStep` is the step after which the character cheers.
    CBonusBoard(CPlayScene& scene, int bonusKind, const char* statisticsKey, const char* textPrefix,
                int lastTutorialStep);

    // Builds "show_item" (and with kill "kill_item") of "Field" for every cell on `layer`, placed and hidden.
    void CreateCellAnimations(CFAnimationLayer* layer, bool kill);
    // Shows a cell's animation and plays it once.
    static void PlayOnce(CFAnimation* animation);
    // Puts `chip` in `cell` (deleting the chip it held) at the cell's place; the cell is shown with its
    // marks cleared and its "show_item" plays once.
    void LayChip(CBoardCell* cell, CChip* chip);
    // The chips of the visible cells: updated (dt in seconds) and drawn.
    void UpdateCellChips(float dt);
    void RenderCellChips();
    // Refuses the level (logged) unless every cell named exists and the level lays nothing on it: the
    // games start their pieces there.
    void RequireClearCells(const int* cells, int count);
    // The quarter of (x, y) around a cell: 0 up-right, 1 down-right, 2 down-left, 3 up-left (directions).
    static int Quarter(const CBoardCell* cell, float x, float y);
    // Shows the first `gold` of the goal panel's marks at frame 0 and the `red` after them at frame 1;
    // hides the others.
    void SetMarks(int gold, int red) const;
    // Labels the goal panel's marks with the data set's words for what this game's marks count (text key
    // `source`), from before the first mark until the board goes.
    static void LabelMarks(const char* source);
    // A picture of (module, effect) on `layer`, shown and playing `part` (null: the whole effect).
    static std::unique_ptr<CFAnimation> MakePicture(CFAnimationLayer* layer, const char* module, const char* effect,
                                                    const char* part, bool loop);
    // Points for the player (side 0) on the score keeper.
    void AddScore(int points) const;
    // The goal panel (null on a screen without one) and its bonus icon (the game's counter or marks), or null.
    CItemScrolls* Scrolls() const;
    CFAnimation* BonusIcon() const;
    // A plain chip of colour `code` laid in `cell` (-1: a random colour of the level); a code outside
    // the level's colours takes a random colour too, with one warning per board.
    void LayColourChip(CBoardCell* cell, int code);
    // Builds the walking figure at `cell` on the level base's first layer: its picture shown playing
    // `part` looped, its arrow hidden, its mover standing there at `speed` px/s.
    void CreateFigure(WalkingFigure& figure, CBoardCell* cell, const char* part, float speed);
    static void DeleteFigure(WalkingFigure& figure);
    // Advances the figure's mover by dt seconds; its picture and arrow follow.
    static void AdvanceFigure(WalkingFigure& figure, float dt);
    // The neighbour of the figure's cell in the quarter of the cell that the pointer lies in, or null
    // when the pointer lies on the figure's own cell, off the board, or no neighbour lies that way;
    // `quarter` receives the quarter.
    CBoardCell* PointedNeighbour(const WalkingFigure& figure, int* quarter) const;
    // Aims the figure at `next`, its neighbour in direction `direction`, and shows the arrow.
    static void StepFigure(WalkingFigure& figure, CBoardCell* next, int direction);
    // True while play stands still: the restart offer, a pending screen or the character inactive.
    bool IsPlayHeld() const;
    // The last step of construction: the event window or the wait for the character; the clock of the
    // games that run against it.
    void Begin();

    // The game's start on entering play, its logic each frame of play while no tutorial window is open,
    // and the work of states of its own (dt in seconds).
    virtual void StartGame() {}
    virtual void UpdateGame(float dt) = 0;
    virtual void UpdateOwnState(float dt);
    // The layers after the state's work: the level base's two and the arrow layer.
    virtual void UpdateLayers(float dt);
    // Draws what lies between the field and the window.
    virtual void RenderPieces() = 0;
    // Fills the rows of the statistics window and returns the game's result (mana, at least 0).
    virtual int FillStatistics() = 0;
    // The game's tutorial table, rows in order, with `count` set; the first due row whose profile byte
    // is 0 opens.
    virtual void GetTutorialRows(TutorialRow* rows, int* count) = 0;

    // Sets row i (0-based) to count to `target` over `countTime`, as a time with asTime.
    void SetRow(int i, float countTime, int target, bool asTime);
    // The statistics rows each frame of the statistics window (dt in seconds).
    void UpdateStatistics(float dt) override;
    // A bonus field has nothing to reveal: the goal panel comes in at once.
    int StateAfterIntro() const override { return STATE_OPEN_PANELS; }
    // The tutorial each frame of play; true when a step closed in this frame.
    bool UpdateTutorial(float dt);
    void UpdateState(float dt);
    void BeginStatistics();

    CGiggle* Giggle() const;
    // The mouse's button state of this frame (0 without a mouse).
    static int ButtonState();
    static bool IsScreenRequestPending();

    int m_bonusKind;
    const char* m_statisticsKey;
    const char* m_textPrefix;
    int m_lastTutorialStep;
    bool m_usable = true;
    std::unique_ptr<CFAnimationLayer> m_arrowLayer;
    std::unique_ptr<CFAnimation> m_arrow;
    std::unique_ptr<CMoveIndicator> m_moveIndicator;
    int m_tutorialStep = 0;
    std::vector<std::unique_ptr<CFAnimation>> m_showItems;
    std::vector<std::unique_ptr<CFAnimation>> m_killItems;
    bool m_colourWarned = false;
};
