// Collect the chips, avoid the ghosts, on the real in-game screen: an empty record ends at once, the
// figure's steering with walls and the board's edge, collecting with the counter, the contact distance
// with a moving and a standing figure, the ghosts' walk (never through walls, back only from a dead
// end), chip codes outside the level's colours, and the statistics.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/assets/CFAnimation.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CScoreKeeper.h"
#include "game/play/bonus/CBonusLevel4.h"
#include "game/play/hud/CItemScrolls.h"
#include "game/play/hud/CMover.h"
#include "game/play/records/CLevelStore.h"
#include "tests/play/BonusFixture.h"

namespace {

constexpr int LEVEL = 54;
constexpr int WALL = 18;
// A chip far from the figure's and the ghosts' ways keeps the game from being won at once.
constexpr int FAR_CHIP = 50;

class BonusLevel4Test : public BonusFixture {
protected:
    void SetUp() override {
        BonusFixture::SetUp();
        SkipTutorials();
    }
    // Opens level 54 with only `codes` laid out and runs it to the first frame of play.
    void Start(const std::vector<std::pair<int, int>>& codes) {
        SetCellCodes(LEVEL, codes);
        Open(LEVEL);
        ASSERT_NE(Bonus(), nullptr) << "the level is refused";
        // The pointer rests on the figure's first cell: it stands until a test points elsewhere.
        Host()->MoveMouse(Bonus()->GetCell(CBonusLevel4::START_CELL)->GetX(),
                          Bonus()->GetCell(CBonusLevel4::START_CELL)->GetY());
        ASSERT_TRUE(RunToState(CLevelBase::STATE_PLAY));
        m_board = Board<CBonusLevel4>();
        ASSERT_NE(m_board, nullptr);
    }
    const CBonusBoard::WalkingFigure& Figure() const { return m_board->GetFigure(); }
    // Keeps the ghosts out of the way: far off the board, where they no longer move.
    void ParkGhosts() {
        for (int g = 0; g < CBonusLevel4::GHOSTS; ++g) {
            m_board->GetGhost(g).mover->SetSpeed(0.0f, 0.0f);
            m_board->GetGhost(g).mover->SetPos(-500.0f, -500.0f);
        }
    }
    // Points into quarter q of cell c, off the cell itself.
    void Point(const CBoardCell* c, int q) {
        float dx = q == 0 || q == 1 ? 24.0f : -24.0f;
        float dy = q == 1 || q == 2 ? 24.0f : -24.0f;
        Host()->MoveMouse(c->GetX() + dx, c->GetY() + dy);
    }
    CFAnimation* Counter() const { return Game()->GetItemScrolls()->GetBonusIcon(); }
    CBonusLevel4* m_board = nullptr;
};

TEST_F(BonusLevel4Test, ARecordWithoutChipsEndsInTheFirstFrameOfPlay) {
    Start({{30, WALL}});
    EXPECT_EQ(m_board->GetTotal(), 0);
    Host()->RunFrames(1);
    EXPECT_EQ(m_board->GetState(), CLevelBase::STATE_LEVEL_END);
    EXPECT_EQ(Figure().animation, nullptr) << "no figure is made";
    ASSERT_TRUE(RunToState(CLevelBase::STATE_STATISTICS));
    EXPECT_EQ(m_board->GetMessage()->GetAnimation()->GetModuleName(), "Bonus_Level_4_statistics");
    ASSERT_EQ(m_board->GetStatistics().GetRowCount(), 2);
    EXPECT_EQ(m_board->GetStatistics().GetRow(1).target, 5 * m_board->SecondsLeft());
    EXPECT_GT(m_board->GetStatistics().GetRow(1).target, 0);
}

TEST_F(BonusLevel4Test, TheFigureGoesWhereThePointerIsUnlessAWallOrTheEdgeIsThere) {
    // The figure starts on cell 9, the bottom corner: up-right is cell 19, up-left cell 8, and
    // nothing lies down-right or down-left.
    struct Case {
        int quarter; // -1: the pointer on the figure's own cell
        bool wallUpLeft;
        int expectedCell;
        const char* why;
    };
    const Case cases[] = {
        {0, false, 19, "up and right"},
        {3, false, 8, "up and left"},
        {3, true, 9, "a wall up and left"},
        {1, false, 9, "off the board's edge"},
        {-1, false, 9, "pointing at its own cell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::pair<int, int>> codes{{FAR_CHIP, 0}};
        if (c.wallUpLeft) {
            codes.emplace_back(8, WALL);
        }
        Start(codes);
        Host()->RunFrames(1);
        ASSERT_NE(Figure().animation, nullptr);
        ParkGhosts();
        const CBoardCell* nine = m_board->GetCell(9);
        if (c.quarter == -1) {
            Host()->MoveMouse(nine->GetX(), nine->GetY());
        } else {
            Point(nine, c.quarter);
        }
        Host()->RunFrames(40);
        EXPECT_EQ(Figure().cell, m_board->GetCell(c.expectedCell));
        if (c.expectedCell == 9) {
            EXPECT_TRUE(Figure().mover->IsDone());
        }
        if (c.expectedCell != 9) {
            EXPECT_EQ(Figure().direction, c.quarter);
        }
        EXPECT_EQ(m_board->GetState(), CLevelBase::STATE_PLAY);
        Engine()->ReleaseScreen();
    }
}

TEST_F(BonusLevel4Test, CollectingTheLastChipScoresCountsAndEndsTheGameInTheNextFrame) {
    // Two chips up and left of the start, the second with a code outside the level's colours.
    Start({{8, 2}, {7, 7}});
    EXPECT_EQ(CountLog("[W] Bonus board"), 1) << "one warning for the code outside the colours";
    ASSERT_NE(m_board->GetCell(7)->GetChip(), nullptr);
    int colour = m_board->GetCell(7)->GetChip()->GetColour();
    EXPECT_GE(colour, 0);
    EXPECT_LT(colour, Levels()->GetColourCount());
    EXPECT_NE(m_board->GetCell(7)->GetChip()->GetMainPicture(), nullptr) << "a gem that shows";
    ASSERT_EQ(m_board->GetTotal(), 2);
    Host()->RunFrames(1);
    ParkGhosts();
    EXPECT_FALSE(Counter()->IsVisible());

    Point(m_board->GetCell(9), 3);
    ASSERT_TRUE(RunUntil([&] { return m_board->GetCollected() == 1; }, 40));
    EXPECT_EQ(m_board->GetCell(8)->GetChip(), nullptr);
    EXPECT_EQ(CountSound(CBonusLevel4::SOUND_COLLECTED), 1);
    EXPECT_TRUE(Counter()->IsVisible());
    Host()->RunFrames(1);
    EXPECT_EQ(Game()->GetScoreKeeper()->GetTotal(0), CBonusLevel4::POINTS_PER_CHIP);

    Point(m_board->GetCell(8), 3);
    ASSERT_TRUE(RunUntil([&] { return m_board->GetCollected() == 2; }, 60));
    EXPECT_EQ(m_board->GetState(), CLevelBase::STATE_PLAY);
    Host()->RunFrames(1);
    EXPECT_EQ(m_board->GetState(), CLevelBase::STATE_LEVEL_END);
    EXPECT_FALSE(Figure().animation->IsVisible());
    EXPECT_FALSE(m_board->GetGhost(0).animation->IsVisible());
}

TEST_F(BonusLevel4Test, ALevelThatLaysAnythingOnTheStartCellsIsRefused) {
    for (int cell : {9, 0, 19, 10, 18}) {
        SCOPED_TRACE(cell);
        Host()->GetLog().ClearLines();
        SetCellCodes(LEVEL, {{cell, WALL}, {FAR_CHIP, 0}});
        Open(LEVEL);
        EXPECT_EQ(Game(), nullptr) << "back to the main menu";
        EXPECT_EQ(m_queue->created.back(), 2) << "the main menu";
        EXPECT_EQ(CountLog("[E] Bonus board: cell " + std::to_string(cell) + ","), 1);
        Engine()->ReleaseScreen();
    }
}

TEST_F(BonusLevel4Test, AGhostEndsTheGameOnlyNearerThanTwentyPixelsToTheMovingFigure) {
    struct Case {
        float dy;
        bool moving;
        bool ends;
    };
    const Case cases[] = {
        {19.9f, true, true},
        {20.0f, true, false},
        {0.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dy);
        Start({{FAR_CHIP, 0}});
        Host()->RunFrames(1);
        ParkGhosts();
        const CBoardCell* nine = m_board->GetCell(9);
        Host()->MoveMouse(nine->GetX(), nine->GetY());
        Host()->RunFrames(1);
        ASSERT_TRUE(Figure().mover->IsDone());
        float x = nine->GetX();
        float y = nine->GetY();
        if (c.moving) {
            // Along x only, 3 px a frame: the y distance stays exactly as set.
            Figure().mover->SetTarget(x + 100.0f, y, false);
            x += CBonusLevel4::FIGURE_SPEED * DT;
        }
        m_board->GetGhost(1).mover->SetPos(x, y + c.dy);
        Host()->RunFrames(1);
        EXPECT_EQ(m_board->GetState() == CLevelBase::STATE_LEVEL_END, c.ends);
        Engine()->ReleaseScreen();
    }
}

TEST_F(BonusLevel4Test, GhostsNeverWalkThroughWallsAndTurnBackOnlyFromADeadEnd) {
    // Cell 10, ghost 0's first cell, becomes a dead end: every neighbour but cell 0 is a wall.
    Start({});
    std::vector<std::pair<int, int>> codes{{FAR_CHIP, 0}};
    for (const CBoardCell* n : m_board->GetCell(10)->GetNeighbours()) {
        if (n->GetNumber() != 0) {
            codes.emplace_back(n->GetNumber(), WALL);
        }
    }
    for (int cell : {33, 34, 35, 36, 70, 71, 72}) {
        codes.emplace_back(cell, WALL);
    }
    Engine()->ReleaseScreen();
    Start(codes);
    const CBoardCell* nine = m_board->GetCell(9);
    Host()->MoveMouse(nine->GetX(), nine->GetY()); // the figure stands on 9
    Host()->RunFrames(1);
    const CBonusLevel4::GhostRecord& ghost = m_board->GetGhost(0);
    ASSERT_EQ(ghost.cell, m_board->GetCell(10));
    ASSERT_TRUE(RunUntil([&] { return ghost.cell != m_board->GetCell(10); }, 200));
    EXPECT_EQ(ghost.cell, m_board->GetCell(0)) << "back the only way out";
    EXPECT_EQ(ghost.direction, 2);
    ASSERT_TRUE(RunUntil([&] { return ghost.cell != m_board->GetCell(0); }, 200));
    EXPECT_EQ(ghost.cell, m_board->GetCell(1)) << "not back into the dead end";

    // A long walk: every step leads to an open neighbour, and back only when nothing else is open.
    CBoardCell* at[CBonusLevel4::GHOSTS] = {ghost.cell, m_board->GetGhost(1).cell};
    CBoardCell* from[CBonusLevel4::GHOSTS] = {m_board->GetCell(0), nullptr}; // ghost 1's is not known yet
    int steps = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        Host()->RunFrames(1);
        ASSERT_EQ(m_board->GetState(), CLevelBase::STATE_PLAY) << "a standing figure is never caught";
        for (int g = 0; g < CBonusLevel4::GHOSTS; ++g) {
            CBoardCell* now = m_board->GetGhost(g).cell;
            if (now == at[g]) {
                continue;
            }
            ++steps;
            ASSERT_TRUE(at[g]->HasNeighbour(now));
            ASSERT_TRUE(now->GetChip() == nullptr || now->GetChip()->GetType() != CChip::TYPE_WALL) << now->GetNumber();
            if (now == from[g]) {
                int open = 0;
                for (const CBoardCell* n : at[g]->GetNeighbours()) {
                    open += n->GetChip() == nullptr || n->GetChip()->GetType() != CChip::TYPE_WALL ? 1 : 0;
                }
                ASSERT_EQ(open, 1) << "turned back at " << at[g]->GetNumber();
            }
            from[g] = at[g];
            at[g] = now;
        }
    }
    EXPECT_GT(steps, 100);
}

TEST_F(BonusLevel4Test, TheFigureAndTheGhostsStandStillUnderTheTimeOutWindow) {
    Start({{FAR_CHIP, 0}});
    Point(m_board->GetCell(9), 0);
    Host()->RunFrames(3);
    ASSERT_FALSE(Figure().mover->IsDone());
    CGiggle* giggle = Game()->GetGiggle();
    giggle->DeleteWindow();
    giggle->ShowMessage(CGiggle::MESSAGE_RESTART, true);
    giggle->SetActive(false);
    CFVector figure = Figure().mover->GetPos();
    CFVector ghost = m_board->GetGhost(0).mover->GetPos();
    Host()->RunFrames(40);
    EXPECT_EQ(Figure().mover->GetPos().x, figure.x);
    EXPECT_EQ(Figure().mover->GetPos().y, figure.y);
    EXPECT_EQ(m_board->GetGhost(0).mover->GetPos().x, ghost.x);
    EXPECT_EQ(m_board->GetGhost(0).mover->GetPos().y, ghost.y);
    EXPECT_EQ(m_board->GetState(), CLevelBase::STATE_PLAY);
}

} // namespace
