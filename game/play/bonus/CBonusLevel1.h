// The bonus game "clear colour groups against the clock": the board is full of plain chips; a click on
// a chip removes its whole group of one colour when the group has three chips or more, the chips above
// slide down into the gaps and the gaps left at the top are refilled with chips of two colours. The
// potion is the clock; the game ends when no group of three is left or every goal is met, and the time
// left is the result. (Its statistics window is "Bonus_Level_1_statistics".)
#pragma once

#include <memory>
#include <vector>

#include "game/play/bonus/CBonusBoard.h"

class CBoardCell;
class CChip;

// Orders cells from the bottom of the screen up (greatest y first).
struct CellYGreater {
    bool operator()(const CBoardCell* a, const CBoardCell* b) const;
};

class CBonusLevel1 : public CBonusBoard {
public:
    static constexpr int BONUS_KIND = 2;
    static constexpr int MIN_GROUP = 3;
    static constexpr int POINTS_PER_CHIP = 5;
    static constexpr float FALL_SPEED = 300.0f;
    static constexpr int SOUND_GROUP_REMOVED = 3;
    static constexpr int SOUND_BOARD_FILLED = 31;
    static constexpr float COUNT_SECONDS = 0.68f;
    static constexpr int ARROW_CELL = 64;

    // A chip sliding down into `target`; chip is null once it has landed.
    struct FallingChip {
        std::unique_ptr<CChip> chip;
        CBoardCell* target = nullptr;
    };

    // The frame, a "show_item" and "kill_item" per cell on the board's first layer, then the event
    // window or the wait for the character; the potion is filled as the game's clock.
    explicit CBonusLevel1(CPlayScene& scene);
    // Deletes the chips still falling (the cells' chips go with the cells).
    ~CBonusLevel1() override;

    // Puts a chip of colour `code` in a cell (-1: a random colour of the level; codes outside the
    // level's colours also give a random one, with a warning), replacing the chip it held.
    void MakeChip(CBoardCell* cell, int code);
    // Marks the same-coloured group around `cell` depth first; groupSize counts the cells reached.
    void FloodFill(CBoardCell* cell);
    // True when a group of three or more chips of one colour is left; every mark is cleared.
    bool AnyGroupLeft();
    // Moves every chip that has an empty cell below it into the falling list (one cell down) and
    // enters the falling state; true when something moves.
    bool CollapseStep();
    // The cell straight above `cell`: the common neighbour of its two upper neighbours, or null.
    CBoardCell* CellAbove(const CBoardCell* cell) const;
    // Fills every empty cell with one of two colours drawn for this refill.
    void Refill();

    int GetGroupSize() const { return m_groupSize; }
    const std::vector<FallingChip>& GetFalling() const { return m_falling; }

protected:
    void StartGame() override;
    void UpdateGame(float dt) override;
    void UpdateOwnState(float dt) override;
    void UpdateLayers(float dt) override;
    void RenderPieces() override;
    int FillStatistics() override;
    void GetTutorialRows(TutorialRow* rows, int* count) override;

private:
    void UpdateFalling(float dt);

    int m_groupSize = 0;
    std::vector<FallingChip> m_falling;
    int m_colourCount = 0;
};
