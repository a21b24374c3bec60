// The numbers of a statistics window at a level's end, for every board: each row waits for its frame of
// the window's animation, then counts up from 0 to its value in a fixed time (faster once the player
// clicks) and is written into its text variable, a time row as minutes and seconds. The regular board
// fills the rows of a regular level or a duel at once; a bonus game sets its rows one by one. It also
// knows which picture of the coming levels the window shows after each regular level, and the mana some
// of them pay.
#pragma once

#include <string>
#include <vector>

#include "game/play/board/StatisticsRow.h"

class CLevelStatistics {
public:
    static constexpr int DUEL_ROWS = 10;
    static constexpr int REGULAR_ROWS = 5;
    static constexpr float DUEL_COUNT_SECONDS = 0.43f;
    static constexpr float REGULAR_COUNT_SECONDS = 0.375f;
    // The step per frame after a click, in place of the frame time.
    static constexpr float DUEL_FAST_STEP = 15.0f;
    static constexpr float REGULAR_FAST_STEP = 5.0f;
    // The window's object that holds the nine level pictures.
    static constexpr int PICTURE_OBJECT = 12;
    static constexpr int PICTURES = 9;

    using Row = StatisticsRow;

    // The rows of a regular level or a duel, the values in row order. Duel: the player's and the
    // computer's longest chain, highest combo, mana and points, the potion's time in seconds, the extra
    // mana; regular: longest chain, highest combo, mana, the potion's time in seconds, the level's points.
    void Fill(bool isDuel, const std::vector<int>& values);
    // Sets row `i` (0-based; a negative one is ignored); rows below it that were never set stay empty.
    void SetRow(int i, const StatisticsRow& row);
    // One frame: every row whose start frame is at most `layoutFrame` + 1 counts on by `step` seconds.
    void Advance(float step, int layoutFrame);
    // Writes every row into its text variable (when the resource manager exists).
    void WriteTexts() const;

    bool IsDuel() const { return m_duel; }
    const std::vector<Row>& GetRows() const { return m_rows; }
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    // Row `i`, or an empty row outside the rows.
    const Row& GetRow(int i) const;
    // The text key of row `row`.
    const char* Key(int row) const;
    // The text a row shows: the value truncated, with a comma every three digits, or "m:ss" for a time
    // row.
    std::string RowText(int row) const;
    // "%d:%.2d" of whole seconds.
    static std::string FormatTime(int seconds) { return StatisticsRow::FormatTime(seconds); }

    // The picture after regular level `level`: the child (0..8) of the picture object and its frame, and
    // the mana the level pays; false when the level shows none.
    static bool LevelPicture(int level, int& child, int& frame, int& mana);

private:
    bool m_duel = false;
    std::vector<Row> m_rows;
};
