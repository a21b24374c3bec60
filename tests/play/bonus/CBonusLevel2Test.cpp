// Steer the item train on the real in-game screen: the figure's steering by the pointer's quarter
// (never back), waits at walls and edges, the caps of waiting and made items, a long walk with a train
// that keeps to the figure's cells, a cut, the item taken on the figure's first move, and the end.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <map>

#include "engine/assets/CFAnimation.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CScoreKeeper.h"
#include "game/play/bonus/CBonusLevel2.h"
#include "game/play/hud/CMover.h"
#include "game/play/records/RecordBytes.h"
#include "tests/play/BonusFixture.h"

namespace {

constexpr int LEVEL = 52;

class BonusLevel2Test : public BonusFixture {
protected:
    void SetUp() override {
        BonusFixture::SetUp();
        SkipTutorials();
    }
    // Opens level 52, its walls replaced by `walls` (cell numbers), and runs it to its play.
    void Start(const std::vector<int>& walls) {
        std::vector<std::pair<int, int>> codes;
        for (int cell : walls) {
            codes.emplace_back(cell, 18);
        }
        SetCellCodes(LEVEL, codes);
        Open(LEVEL);
        ASSERT_TRUE(RunToState(CLevelBase::STATE_PLAY));
        m_board = Board<CBonusLevel2>();
        ASSERT_NE(m_board, nullptr);
        Host()->RunFrames(1);
        ASSERT_FALSE(m_board->GetTrain().empty());
    }
    const CBonusLevel2::TrainItem& Figure() const { return m_board->GetTrain().front(); }
    // Points into quarter q of cell c.
    void Point(const CBoardCell* c, int q) {
        float dx = q == 0 || q == 1 ? 12.0f : -12.0f;
        float dy = q == 1 || q == 2 ? 9.0f : -9.0f;
        Host()->MoveMouse(c->GetX() + dx, c->GetY() + dy);
    }
    // Runs until the figure has just turned onto a new `to` cell (false after `limit` frames).
    bool RunToNextCell(int limit = 200) {
        const CBoardCell* to = Figure().to;
        return RunUntil([&] { return m_board->GetState() != CLevelBase::STATE_PLAY || Figure().to != to; }, limit);
    }
    // The direction of the first step towards the nearest waiting item, from the figure's next cell,
    // never back and never through walls or the train's cells; the current direction when none.
    int StepTowardsItem() const {
        const CBoardCell* start = Figure().to;
        std::map<const CBoardCell*, int> firstStep;
        std::deque<const CBoardCell*> open;
        firstStep[start] = -1;
        open.push_back(start);
        while (!open.empty()) {
            const CBoardCell* cell = open.front();
            open.pop_front();
            for (const CBonusLevel2::WaitingItem& item : m_board->GetWaiting()) {
                if (item.cell == cell->GetNumber() && cell != start) {
                    return firstStep[cell];
                }
            }
            for (int d = 0; d < 4; ++d) {
                const CBoardCell* next = cell->NeighbourAt(d);
                if (next == nullptr || next->GetChip() != nullptr || firstStep.count(next) != 0 ||
                    (cell == start && next == Figure().from)) {
                    continue;
                }
                bool train = false;
                for (const CBonusLevel2::TrainItem& item : m_board->GetTrain()) {
                    train = train || item.from == next || item.to == next;
                }
                if (train) {
                    continue;
                }
                firstStep[next] = cell == start ? d : firstStep[cell];
                open.push_back(next);
            }
        }
        return Figure().direction;
    }
    CBonusLevel2* m_board = nullptr;
};

TEST_F(BonusLevel2Test, TheFigureTurnsToThePointersQuarterButNeverBackAndWaitsAtEdgesAndWalls) {
    // The figure starts from cell 0 towards cell 1 (down and right along the board's lower left edge).
    struct Case {
        int quarter;
        int expectedDirection; // -1: it waits at cell 1
        const char* why;
    };
    const Case cases[] = {
        {1, 1, "straight on"},
        {0, 0, "a turn up and right"},
        {3, 1, "pointing back keeps it going straight on"},
        {2, -1, "down and left is off the board: the train waits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Start({});
        const CBoardCell* one = m_board->GetCell(1);
        ASSERT_EQ(Figure().to, one);
        Point(one, c.quarter);
        if (c.expectedDirection == -1) {
            Host()->RunFrames(60);
            EXPECT_EQ(Figure().to, one);
            EXPECT_TRUE(Figure().mover->IsDone());
            EXPECT_FALSE(Figure().arrow->IsVisible()) << "no arrow while it waits";
            // Another way open: it goes on.
            Point(one, 0);
            ASSERT_TRUE(RunToNextCell(2));
            EXPECT_EQ(Figure().to, one->NeighbourAt(0));
            EXPECT_TRUE(Figure().arrow->IsVisible());
        } else {
            ASSERT_TRUE(RunToNextCell());
            EXPECT_EQ(Figure().from, one);
            EXPECT_EQ(Figure().direction, c.expectedDirection);
            EXPECT_EQ(Figure().to, one->NeighbourAt(c.expectedDirection));
            EXPECT_EQ(Figure().previousDirection, 1);
        }
        Engine()->ReleaseScreen();
    }
}

TEST_F(BonusLevel2Test, AWallAheadStopsTheWholeTrainUntilTheWayIsOpen) {
    Start({2});
    EXPECT_NE(m_board->GetCell(2)->GetChip(), nullptr);
    EXPECT_EQ(m_board->GetCell(2)->GetChip()->GetType(), CChip::TYPE_WALL);
    const CBoardCell* one = m_board->GetCell(1);
    Point(one, 1);
    Host()->RunFrames(80);
    EXPECT_EQ(Figure().to, one);
    CFVector at = Figure().mover->GetPos();
    EXPECT_EQ(at.x, one->GetX());
    EXPECT_EQ(at.y, one->GetY());
    Point(one, 0);
    ASSERT_TRUE(RunToNextCell(2));
    EXPECT_EQ(Figure().to, one->NeighbourAt(0));
}

TEST_F(BonusLevel2Test, ALongWalkTakesItemsAndTheTrainKeepsToTheFiguresCellsInStep) {
    Start({});
    int most = 0;
    int taken = 0;
    for (int frame = 0; frame < 4000 && m_board->GetCarried() < 5 && m_board->GetState() == CLevelBase::STATE_PLAY;
         ++frame) {
        Point(Figure().to, StepTowardsItem());
        int carried = m_board->GetCarried();
        Host()->RunFrames(1);
        taken += m_board->GetCarried() > carried ? 1 : 0;
        most = std::max(most, static_cast<int>(m_board->GetWaiting().size()));
        ASSERT_LE(m_board->GetSpawnedCount(), CBonusLevel2::ITEM_COUNT);
        const auto& train = m_board->GetTrain();
        ASSERT_EQ(static_cast<int>(train.size()), m_board->GetCarried() + 1);
        // Every follower walks into the cell the item before it is leaving, exactly as far along.
        float lead = std::hypot(Figure().mover->GetPos().x - Figure().to->GetX(),
                                Figure().mover->GetPos().y - Figure().to->GetY());
        for (std::size_t i = 1; i < train.size(); ++i) {
            ASSERT_EQ(train[i].to, train[i - 1].from) << "item " << i << " frame " << frame;
            ASSERT_TRUE(train[i].from->HasNeighbour(train[i].to));
            float left = std::hypot(train[i].mover->GetPos().x - train[i].to->GetX(),
                                    train[i].mover->GetPos().y - train[i].to->GetY());
            ASSERT_NEAR(left, lead, 0.5f) << "item " << i << " frame " << frame;
        }
    }
    EXPECT_EQ(m_board->GetCarried(), 5);
    EXPECT_EQ(taken, 5);
    EXPECT_LE(most, CBonusLevel2::MAX_WAITING);
    Host()->RunFrames(1);
    EXPECT_EQ(Game()->GetScoreKeeper()->GetTotal(0), 5 * CBonusLevel2::POINTS_PER_ITEM);
    EXPECT_EQ(CountSound(CBonusLevel2::SOUND_TAKEN), 5);
}

TEST_F(BonusLevel2Test, RunningIntoTheTrainThrowsItOffFromThatItem) {
    Start({});
    while (m_board->GetCarried() < 4 && m_board->GetState() == CLevelBase::STATE_PLAY) {
        Point(Figure().to, StepTowardsItem());
        Host()->RunFrames(1);
    }
    ASSERT_EQ(m_board->GetCarried(), 4);
    // Turning clockwise at every cell walks a square of four cells: the figure runs into the third
    // follower, which is leaving the square's first cell. Wait for a place with room for the square.
    int cuts = CountSound(CBonusLevel2::SOUND_CUT);
    for (int frame = 0; frame < 3000 && m_board->GetCarried() == 4; ++frame) {
        int turn = (Figure().direction + 1) % 4;
        const CBoardCell* c = Figure().to;
        bool room = true;
        const CBoardCell* walk = c;
        for (int k = 0; k < 3 && walk != nullptr; ++k) {
            walk = walk->NeighbourAt((turn + k) % 4);
            room = room && walk != nullptr;
        }
        Point(c, room ? turn : StepTowardsItem());
        Host()->RunFrames(1);
    }
    ASSERT_LT(m_board->GetCarried(), 4);
    EXPECT_EQ(m_board->GetCarried(), 2) << "the third and fourth followers are thrown off";
    EXPECT_EQ(m_board->GetTrain().size(), 3u);
    EXPECT_EQ(m_board->GetFlying().size(), 2u);
    EXPECT_EQ(CountSound(CBonusLevel2::SOUND_CUT), cuts + 1);
    // Thrown items fly off below the screen within a second.
    Host()->RunFrames(21);
    EXPECT_TRUE(m_board->GetFlying().empty());
}

TEST_F(BonusLevel2Test, AnItemOnTheFiguresFirstCellJoinsWithoutACutAndAFullBoardBringsNoMore) {
    // Walls everywhere but the start: the first item (drawn before the figure exists) lies on cell 0
    // or on cell 1, the figure's first target; a seed that puts it on cell 1 is looked for.
    std::vector<int> walls;
    for (int cell = 2; cell < CBonusBoard::CELL_COUNT; ++cell) {
        walls.push_back(cell);
    }
    bool onFirstCell = false;
    for (unsigned seed = 1; seed < 20 && !onFirstCell; ++seed) {
        Host()->SetRandomSeed(seed);
        Start(walls);
        ASSERT_EQ(m_board->GetWaiting().size(), 1u);
        onFirstCell = m_board->GetWaiting().front().cell == 1;
        if (!onFirstCell) {
            Engine()->ReleaseScreen();
        }
    }
    ASSERT_TRUE(onFirstCell);
    ASSERT_TRUE(RunUntil([&] { return m_board->GetCarried() == 1; }, 40));
    ASSERT_EQ(m_board->GetTrain().size(), 2u);
    const CBonusLevel2::TrainItem& follower = m_board->GetTrain()[1];
    EXPECT_EQ(follower.to, m_board->GetCell(0));
    EXPECT_EQ(follower.direction, 1) << "the figure's direction";
    Host()->RunFrames(60);
    EXPECT_EQ(m_board->GetCarried(), 1) << "not cut at once";
    EXPECT_EQ(m_board->GetState(), CLevelBase::STATE_PLAY);
    // No free cell is left for another item: none comes, and the game goes on.
    EXPECT_TRUE(m_board->GetWaiting().empty());
    EXPECT_EQ(m_board->GetSpawnedCount(), 1);
}

TEST_F(BonusLevel2Test, TwentyItemsGoneEndTheGameAndTheTrainStopsInThatFrame) {
    Start({});
    // Leave every item alone: each waits 12 s and expires; at most three wait at once.
    Host()->MoveMouse(-100, -100);
    int most = 0;
    CFVector before;
    for (int frame = 0; frame < 8000 && m_board->GetState() == CLevelBase::STATE_PLAY; ++frame) {
        before = Figure().mover->GetPos();
        Point(Figure().to, StepTowardsItem() == Figure().direction ? Figure().direction : (Figure().direction + 2) % 4);
        Host()->RunFrames(1);
        most = std::max(most, static_cast<int>(m_board->GetWaiting().size()));
    }
    ASSERT_EQ(m_board->GetState(), CLevelBase::STATE_LEVEL_END);
    EXPECT_EQ(m_board->GetGoneCount(), CBonusLevel2::ITEM_COUNT);
    EXPECT_EQ(m_board->GetSpawnedCount(), CBonusLevel2::ITEM_COUNT);
    EXPECT_LE(most, CBonusLevel2::MAX_WAITING);
    EXPECT_EQ(Figure().mover->GetPos().x, before.x) << "the train does not move in the ending frame";
    EXPECT_EQ(Figure().mover->GetPos().y, before.y);
    EXPECT_FALSE(Figure().animation->IsVisible());
    ASSERT_TRUE(RunToState(CLevelBase::STATE_STATISTICS));
    EXPECT_EQ(m_board->GetMessage()->GetAnimation()->GetModuleName(), "Bonus_Level_2_statistics");
    EXPECT_EQ(m_board->GetStatistics().GetRowCount(), 3);
}

} // namespace
