// The statistics rows of the regular levels and duels, the count-up and texts of every board's rows, and
// the level pictures of the window.
#include "game/play/board/CLevelStatistics.h"

#include "game/play/scene/PlayServices.h"

namespace {

// The frame of the window's animation at which each duel row starts counting, in the row order
// that Fill's values use.
constexpr int DUEL_START_FRAMES[CLevelStatistics::DUEL_ROWS] = {17, 20, 26, 29, 35, 38, 44, 47, 53, 65};
constexpr int REGULAR_START_FRAMES[CLevelStatistics::REGULAR_ROWS] = {12, 18, 24, 30, 36};
// The text variable each row is written into, in the same row order as its start frames.
constexpr const char* DUEL_KEYS[CLevelStatistics::DUEL_ROWS] = {
    "DUEL_LEVELS_STATISTICS_1",   "DUEL_LEVELS_STATISTICS_1_2", "DUEL_LEVELS_STATISTICS_1_3",
    "DUEL_LEVELS_STATISTICS_1_4", "DUEL_LEVELS_STATISTICS_1_5", "DUEL_LEVELS_STATISTICS_1_6",
    "DUEL_LEVELS_STATISTICS_1_7", "DUEL_LEVELS_STATISTICS_1_8", "DUEL_LEVELS_STATISTICS_1_9",
    "DUEL_LEVELS_STATISTICS_1_12"};
constexpr const char* REGULAR_KEYS[CLevelStatistics::REGULAR_ROWS] = {
    "REGULAR_LEVELS_STATISTICS_1", "REGULAR_LEVELS_STATISTICS_2", "REGULAR_LEVELS_STATISTICS_3",
    "REGULAR_LEVELS_STATISTICS_4", "REGULAR_LEVELS_STATISTICS_5_00"};
// The index of the row shown as a time: the potion's seconds, which are value 8 of a duel and
// value 3 of a regular level.
constexpr int DUEL_TIME_ROW = 8;
constexpr int REGULAR_TIME_ROW = 3;

// The level pictures: the levels that show a child of the picture object, each with its frame and mana.
struct Picture {
    int level;
    int child;
    int frame;
    int mana;
};

// LevelPicture returns the first entry for a level. Only entries for child 0 carry mana; the
// others pay none.
constexpr Picture LEVEL_PICTURES[] = {
    {1, 0, 0, 25},   {8, 0, 1, 30},   {11, 0, 2, 40},  {18, 0, 3, 50},  {28, 0, 4, 75},   {31, 0, 5, 100},
    {38, 0, 6, 125}, {41, 0, 7, 130}, {43, 0, 8, 150}, {46, 0, 9, 175}, {49, 0, 10, 200}, {2, 6, 1, 0},
    {9, 6, 0, 0},    {19, 6, 3, 0},   {26, 6, 2, 0},   {29, 6, 4, 0},   {3, 1, 0, 0},     {23, 1, 0, 0},
    {5, 5, 0, 0},    {15, 5, 1, 0},   {25, 5, 2, 0},   {35, 5, 3, 0},   {45, 5, 4, 0},    {6, 7, 0, 0},
    {12, 7, 1, 0},   {32, 7, 2, 0},   {36, 7, 4, 0},   {39, 7, 3, 0},   {13, 2, 0, 0},    {33, 2, 0, 0},
    {16, 8, 1, 0},   {21, 8, 0, 0},   {22, 4, 0, 0},   {42, 3, 0, 0},   {48, 3, 0, 0},
};

} // namespace

// Rebuilds every row from scratch. A value that is missing counts to 0, and values past the row
// count are ignored. For example, a regular level filled with {12, 4} gives rows 0 and 1 the
// targets 12 and 4, and rows 2 to 4 the target 0.
void CLevelStatistics::Fill(bool isDuel, const std::vector<int>& values) {
    m_duel = isDuel;
    int count = isDuel ? DUEL_ROWS : REGULAR_ROWS;
    int timeRow = isDuel ? DUEL_TIME_ROW : REGULAR_TIME_ROW;
    // assign drops any rows set earlier, such as a bonus game's rows set through SetRow, before
    // the new rows are made.
    m_rows.assign(static_cast<std::size_t>(count), Row{});
    for (int i = 0; i < count; ++i) {
        Row& row = m_rows[static_cast<std::size_t>(i)];
        row = StatisticsRow::Make(isDuel ? DUEL_START_FRAMES[i] : REGULAR_START_FRAMES[i],
                                  isDuel ? DUEL_COUNT_SECONDS : REGULAR_COUNT_SECONDS,
                                  i < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(i)] : 0);
        row.asTime = i == timeRow;
        row.key = isDuel ? DUEL_KEYS[i] : REGULAR_KEYS[i];
    }
}

// Growing the vector default-constructs every row between the old end and `i`. Those rows have no
// key and count to nothing until they are set.
void CLevelStatistics::SetRow(int i, const StatisticsRow& row) {
    if (i < 0) {
        return;
    }
    if (i >= static_cast<int>(m_rows.size())) {
        m_rows.resize(static_cast<std::size_t>(i) + 1);
    }
    m_rows[static_cast<std::size_t>(i)] = row;
}

void CLevelStatistics::Advance(float step, int layoutFrame) {
    for (Row& row : m_rows) {
        row.Advance(step, layoutFrame);
    }
}

// A function-local static empty row is returned by reference, so a caller asking outside the rows
// still gets a valid row.
const CLevelStatistics::Row& CLevelStatistics::GetRow(int i) const {
    static const Row none;
    return i >= 0 && i < static_cast<int>(m_rows.size()) ? m_rows[static_cast<std::size_t>(i)] : none;
}

const char* CLevelStatistics::Key(int row) const {
    return GetRow(row).key.c_str();
}

// Outside the rows the text is empty. Otherwise the row formats itself, as a time when it is the
// time row.
std::string CLevelStatistics::RowText(int row) const {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) {
        return "";
    }
    const Row& shown = m_rows[static_cast<std::size_t>(row)];
    return shown.Text(shown.asTime);
}

void CLevelStatistics::WriteTexts() const {
    for (int row = 0; row < static_cast<int>(m_rows.size()); ++row) {
        PlayServices::SetText(Key(row), RowText(row).c_str());
    }
}

// A linear search of the table. On false, `child`, `frame` and `mana` are left as the caller
// passed them.
bool CLevelStatistics::LevelPicture(int level, int& child, int& frame, int& mana) {
    for (const Picture& picture : LEVEL_PICTURES) {
        if (picture.level == level) {
            child = picture.child;
            frame = picture.frame;
            mana = picture.mana;
            return true;
        }
    }
    return false;
}
