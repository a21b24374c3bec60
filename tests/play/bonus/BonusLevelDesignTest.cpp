// The bonus levels as the data set designs them, read from the packed levels file on the real board
// layout: the colour groups' level 51 holds a group where its first lesson points; the train's level 52
// has a few walls and no pocket in which a figure that never turns back is caught; in level 54 every chip
// can be reached from the figure's start; level 55 keeps the track and the ghosts' entry open and its
// potion lasts ten waves; each walking level keeps the cells where its pieces start clear and uses only
// the codes its game knows.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "game/play/bonus/CBonusLevel1.h"
#include "game/play/bonus/CBonusLevel2.h"
#include "game/play/bonus/CBonusLevel4.h"
#include "game/play/bonus/CBonusLevel5.h"
#include "game/play/hud/CPotion.h"
#include "tests/play/PlayFixture.h"

namespace {

constexpr int WALL = 18;

class BonusLevelDesignTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        m_board = std::make_unique<CTestBoard>(m_scene); // the layout comes from the resources loaded above
        ASSERT_EQ(static_cast<int>(m_board->GetCells().size()), LevelRecord::CELL_COUNT);
    }
    void TearDown() override {
        m_board.reset();
        PlayFixture::TearDown();
    }
    const LevelRecord& SelectLevel(int level) {
        Levels()->Select(level - 1);
        return Levels()->GetRecord();
    }
    // The cells reached from `start` through cells for which `open` holds.
    template <class Open>
    std::set<int> Reach(int start, Open open) const {
        std::set<int> reached = {start};
        std::vector<int> todo = {start};
        while (!todo.empty()) {
            int cell = todo.back();
            todo.pop_back();
            for (CBoardCell* next : m_board->GetCell(cell)->GetNeighbours()) {
                if (open(next->GetNumber()) && reached.insert(next->GetNumber()).second) {
                    todo.push_back(next->GetNumber());
                }
            }
        }
        return reached;
    }
    std::unique_ptr<CTestBoard> m_board;
};

TEST_F(BonusLevelDesignTest, EachWalkingLevelKeepsItsStartsClearAndUsesOnlyItsCodes) {
    struct Case {
        int level;
        int kind;
        std::vector<int> clear;
        bool colours; // chips of the level's colours allowed besides walls
    };
    std::vector<int> track(CBonusLevel5::TRACK, CBonusLevel5::TRACK + CBonusLevel5::TRACK_LENGTH);
    track.push_back(CBonusLevel5::ENTRY_CELL);
    const Case cases[] = {
        {52, CBonusLevel2::BONUS_KIND, {0, 1}, false},
        {54, CBonusLevel4::BONUS_KIND, {CBonusLevel4::START_CELL, 0, 10, 18, 19}, true},
        {55, CBonusLevel5::BONUS_KIND, track, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const LevelRecord& r = SelectLevel(c.level);
        ASSERT_EQ(r.GetBonusKind(), c.kind);
        for (int cell : c.clear) {
            EXPECT_EQ(r.GetCellCode(cell), -1) << "cell " << cell;
        }
        for (int cell = 0; cell < LevelRecord::CELL_COUNT; ++cell) {
            int code = r.GetCellCode(cell);
            bool colour = c.colours && code >= 0 && code < Levels()->GetColourCount();
            EXPECT_TRUE(code == -1 || code == WALL || colour) << "cell " << cell << " code " << code;
        }
    }
}

// The first lesson says to click a group of three or more and points at one cell: whatever colours the
// random cells draw, the level's own codes must make that cell part of such a group.
TEST_F(BonusLevelDesignTest, TheColourGroupsLessonPointsAtAGroup) {
    const LevelRecord& r = SelectLevel(51);
    ASSERT_EQ(r.GetBonusKind(), CBonusLevel1::BONUS_KIND);
    int code = r.GetCellCode(CBonusLevel1::ARROW_CELL);
    ASSERT_GE(code, 0) << "a random chip may stand alone";
    ASSERT_LT(code, Levels()->GetColourCount());
    std::set<int> group = Reach(CBonusLevel1::ARROW_CELL, [&](int cell) { return r.GetCellCode(cell) == code; });
    EXPECT_GE(static_cast<int>(group.size()), CBonusLevel1::MIN_GROUP);
}

TEST_F(BonusLevelDesignTest, TheTrainLevelHasFewWallsAndNoPocket) {
    const LevelRecord& r = SelectLevel(52);
    auto open = [&](int cell) { return r.GetCellCode(cell) != WALL; };
    int walls = 0;
    for (int cell = 0; cell < LevelRecord::CELL_COUNT; ++cell) {
        walls += open(cell) ? 0 : 1;
    }
    EXPECT_GT(walls, 0);
    EXPECT_LE(walls, 12) << "sparse";
    EXPECT_EQ(static_cast<int>(Reach(0, open).size()), LevelRecord::CELL_COUNT - walls) << "one open board";
    // A figure that never turns back needs a way on from every open cell: two open neighbours at least.
    for (int cell = 0; cell < LevelRecord::CELL_COUNT; ++cell) {
        if (!open(cell)) {
            continue;
        }
        int ways = 0;
        for (CBoardCell* next : m_board->GetCell(cell)->GetNeighbours()) {
            ways += open(next->GetNumber()) ? 1 : 0;
        }
        EXPECT_GE(ways, 2) << "cell " << cell << " is a pocket";
    }
}

TEST_F(BonusLevelDesignTest, EveryChipOfTheGhostLevelCanBeReachedFromTheStart) {
    const LevelRecord& r = SelectLevel(54);
    std::set<int> reached = Reach(CBonusLevel4::START_CELL, [&](int cell) { return r.GetCellCode(cell) != WALL; });
    int chips = 0;
    for (int cell = 0; cell < LevelRecord::CELL_COUNT; ++cell) {
        int code = r.GetCellCode(cell);
        if (code != -1 && code != WALL) {
            ++chips;
            EXPECT_EQ(reached.count(cell), 1u) << "chip on cell " << cell;
        }
    }
    EXPECT_GE(chips, 15);
    // The ghosts roam the same open board.
    EXPECT_EQ(reached.count(0), 1u);
    EXPECT_EQ(reached.count(19), 1u);
}

TEST_F(BonusLevelDesignTest, TheShootingLevelsPotionLastsTenWaves) {
    const LevelRecord& r = SelectLevel(55);
    // A hundred ghosts come in one per step, a step at least a cell's length at the ghosts' speed; a
    // player who takes four times that must still not see the potion run low.
    const CBoardCell* a = m_board->GetCell(0);
    const CBoardCell* b = a->NeighbourAt(1);
    float step = std::hypot(b->GetX() - a->GetX(), b->GetY() - a->GetY()) / CBonusLevel5::GHOST_SPEED;
    float tenWaves = 4.0f * step * CBonusLevel5::WAVES * CBonusLevel5::GHOSTS_PER_WAVE;
    float lasts = (CPotion::CAPACITY - r.GetPotionLowMark()) / r.GetPotionDrain();
    EXPECT_GE(lasts, tenWaves);
    // ... and the level is no endless one: the potion still counts.
    EXPECT_LE(lasts, 4.0f * tenWaves);
    // Every cell of the board lies on a line of fire from the track.
    std::set<int> covered;
    for (int cell : CBonusLevel5::TRACK) {
        for (const CBoardCell* c = m_board->GetCell(cell); c != nullptr; c = c->NeighbourAt(3)) {
            covered.insert(c->GetNumber());
        }
    }
    EXPECT_EQ(static_cast<int>(covered.size()), LevelRecord::CELL_COUNT);
}

} // namespace
