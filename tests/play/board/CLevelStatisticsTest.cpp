// The statistics rows (start frames, count-up, the time row's "m:ss"), the level pictures, and the
// special figures traced on small boards of the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/play/board/CBoardCell.h"
#include "game/play/board/CLevelStatistics.h"
#include "game/play/board/SpecialFigures.h"

namespace {

TEST(LevelStatisticsTest, RowsCountUpFromTheirFrameToTheirValue) {
    CLevelStatistics stats;
    stats.Fill(false, {12, 3, 1234, 75, 5000});
    ASSERT_EQ(stats.GetRows().size(), 5u);
    // At frame 17 the rows of frames 12 and 18 count (a row starts one frame early), the others wait.
    stats.Advance(0.125f, 17);
    EXPECT_FLOAT_EQ(stats.GetRows()[0].shown, 4.0f);
    EXPECT_FLOAT_EQ(stats.GetRows()[1].shown, 1.0f);
    EXPECT_FLOAT_EQ(stats.GetRows()[2].shown, 0.0f);
    EXPECT_EQ(stats.RowText(0), "4");
    // Once the count time has passed every started row holds its value, never more.
    stats.Advance(1.0f, 40);
    EXPECT_FLOAT_EQ(stats.GetRows()[0].shown, 12.0f);
    EXPECT_FLOAT_EQ(stats.GetRows()[4].shown, 5000.0f);
    EXPECT_EQ(stats.RowText(2), "1,234");
    EXPECT_EQ(stats.RowText(3), "1:15");
    EXPECT_EQ(stats.RowText(4), "5,000");
    EXPECT_STREQ(stats.Key(3), "REGULAR_LEVELS_STATISTICS_4");
    EXPECT_STREQ(stats.Key(4), "REGULAR_LEVELS_STATISTICS_5_00");

    // The fast step after a click fills a row in one frame.
    CLevelStatistics duel;
    duel.Fill(true, {7, 5, 2, 1, 80, 60, 900, 700, 59, 150});
    ASSERT_EQ(duel.GetRows().size(), 10u);
    duel.Advance(CLevelStatistics::DUEL_FAST_STEP, 64);
    EXPECT_EQ(duel.RowText(8), "0:59");
    EXPECT_EQ(duel.RowText(9), "150");
    EXPECT_STREQ(duel.Key(8), "DUEL_LEVELS_STATISTICS_1_9");
    EXPECT_STREQ(duel.Key(9), "DUEL_LEVELS_STATISTICS_1_12");
}

TEST(LevelStatisticsTest, RowsSetOneByOneCountAndWriteLikeFilledOnes) {
    CLevelStatistics stats;
    StatisticsRow time = StatisticsRow::Make(12, 0.5f, 125);
    time.asTime = true;
    time.key = "BONUS_1_00";
    stats.SetRow(0, time);
    stats.SetRow(1, StatisticsRow::Make(18, 0.5f, 4321));
    stats.SetRow(-1, StatisticsRow::Make(0, 0.5f, 99)); // no such row
    ASSERT_EQ(stats.GetRowCount(), 2);
    stats.Advance(1.0f, 20);
    EXPECT_EQ(stats.RowText(0), "2:05");
    EXPECT_EQ(stats.RowText(1), "4,321");
    EXPECT_STREQ(stats.Key(0), "BONUS_1_00");
    // Outside the rows: an empty row, never another row's value.
    EXPECT_EQ(stats.GetRow(2).target, 0);
    EXPECT_EQ(stats.GetRow(-1).target, 0);
    EXPECT_STREQ(stats.Key(5), "");
    EXPECT_EQ(stats.RowText(5), "");
}

TEST(LevelStatisticsTest, TimeText) {
    struct Row {
        int seconds;
        const char* text;
    } rows[] = {{0, "0:00"}, {9, "0:09"}, {60, "1:00"}, {754, "12:34"}, {3600, "60:00"}};
    for (const Row& row : rows) {
        EXPECT_EQ(CLevelStatistics::FormatTime(row.seconds), row.text);
    }
}

TEST(LevelStatisticsTest, LevelPictures) {
    struct Row {
        int level;
        bool shown;
        int child, frame, mana;
    } rows[] = {{1, true, 0, 0, 25}, {49, true, 0, 10, 200}, {2, true, 6, 1, 0},  {36, true, 7, 4, 0},
                {39, true, 7, 3, 0}, {16, true, 8, 1, 0},    {22, true, 4, 0, 0}, {48, true, 3, 0, 0},
                {4, false, 0, 0, 0}, {50, false, 0, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        int child = -1, frame = -1, mana = -1;
        ASSERT_EQ(CLevelStatistics::LevelPicture(row.level, child, frame, mana), row.shown);
        if (row.shown) {
            EXPECT_EQ(child, row.child);
            EXPECT_EQ(frame, row.frame);
            EXPECT_EQ(mana, row.mana);
        }
    }
}

// A small grid of diagonal neighbours: cell (c, r) with neighbours in the four directions where they
// exist (0 up and right, 1 down and right, 2 down and left, 3 up and left). Cells are numbered from the
// bottom row up, so the top cell of a shape comes last in board order.
class FigureGrid {
public:
    static constexpr int SIZE = 7;
    FigureGrid() {
        for (int i = 0; i < SIZE * SIZE; ++i) {
            m_cells.push_back(std::make_unique<CBoardCell>());
        }
        const int dc[4] = {1, 1, -1, -1};
        const int dr[4] = {-1, 1, 1, -1};
        for (int r = 0; r < SIZE; ++r) {
            for (int c = 0; c < SIZE; ++c) {
                At(c, r)->SetNumber((SIZE - 1 - r) * SIZE + c);
                for (int d = 0; d < 4; ++d) {
                    if (CBoardCell* next = At(c + dc[d], r + dr[d])) {
                        At(c, r)->AddNeighbour(next, d);
                    }
                }
            }
        }
    }
    CBoardCell* At(int c, int r) const {
        return c >= 0 && r >= 0 && c < SIZE && r < SIZE ? m_cells[static_cast<std::size_t>(r * SIZE + c)].get()
                                                        : nullptr;
    }
    // Marks exactly these cells as the chain.
    std::vector<CBoardCell*> Chain(const std::vector<CBoardCell*>& cells) {
        for (auto& cell : m_cells) {
            cell->SetInChain(false);
        }
        for (CBoardCell* cell : cells) {
            cell->SetInChain(true);
        }
        return cells;
    }

private:
    std::vector<std::unique_ptr<CBoardCell>> m_cells;
};

TEST(SpecialFiguresTest, EachFigureMatchesItsShapeOnly) {
    EXPECT_EQ(SpecialFigures::FigureOfLevel(7), 0);
    EXPECT_EQ(SpecialFigures::FigureOfLevel(47), 4);
    EXPECT_EQ(SpecialFigures::FigureOfLevel(8), -1);
    EXPECT_EQ(SpecialFigures::FigureOfLevel(57), -1);
    // The shapes as cells from S at the top: (column, row) offsets drawn on squared paper.
    const std::vector<std::vector<std::pair<int, int>>> shapes = {
        {{0, 0}, {-1, 1}, {1, 1}, {0, 2}},
        {{0, 0}, {-1, 1}, {1, 1}, {2, 2}, {1, 3}},
        {{0, 0}, {1, 1}, {0, 2}, {1, 3}, {0, 4}},
        {{0, 0}, {1, 1}, {0, 2}, {1, 3}, {2, 2}, {3, 3}},
        {{0, 0}, {-1, 1}, {-2, 2}, {-3, 3}, {-2, 4}, {-1, 3}, {0, 2}},
    };
    FigureGrid grid;
    for (int figure = 0; figure < SpecialFigures::COUNT; ++figure) {
        SCOPED_TRACE(figure);
        std::vector<CBoardCell*> cells;
        for (auto [dc, dr] : shapes[static_cast<std::size_t>(figure)]) {
            cells.push_back(grid.At(3 + dc, dr));
        }
        ASSERT_EQ(static_cast<int>(cells.size()), SpecialFigures::Length(figure));
        // Drawn in any order, the shape counts.
        std::vector<CBoardCell*> reversed(cells.rbegin(), cells.rend());
        EXPECT_TRUE(SpecialFigures::Matches(grid.Chain(reversed), figure));
        // One cell too many.
        std::vector<CBoardCell*> longer = cells;
        longer.push_back(grid.At(6, 6));
        EXPECT_FALSE(SpecialFigures::Matches(grid.Chain(longer), figure));
        // The right length with one cell off the shape.
        std::vector<CBoardCell*> off = cells;
        off.back() = grid.At(6, 6);
        EXPECT_FALSE(SpecialFigures::Matches(grid.Chain(off), figure));
        // Another figure of the same length is not this one.
        int other = figure == 1 ? 2 : (figure == 2 ? 1 : -1);
        if (other >= 0) {
            EXPECT_FALSE(SpecialFigures::Matches(grid.Chain(cells), other));
        }
    }
}

} // namespace
