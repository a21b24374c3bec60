// Shoot the ghosts, catch what they drop, on the real in-game screen: the shot cooldown, the ghosts'
// entry one per step and the wave count, the zig-zag step rule, a grave that takes two shots and scores
// once, a shot ghost, the drop table (the wave's cap, the chance, short landing rows), the 40 px catch,
// and items that hold still while a lesson is open.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/assets/CFAnimation.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CScoreKeeper.h"
#include "game/play/bonus/CBonusLevel5.h"
#include "game/play/hud/CItemScrolls.h"
#include "game/play/hud/CMover.h"
#include "tests/play/BonusFixture.h"

namespace {

constexpr int LEVEL = 55;
constexpr int GRAVE = 18;

class BonusLevel5Test : public BonusFixture {
protected:
    void SetUp() override {
        BonusFixture::SetUp();
        SkipTutorials();
    }
    // Opens level 55 with only the graves of `graves` and runs it to its play, before the first frame
    // of play: no figure and no ghost yet. The pointer rests on the figure's first cell.
    void Start(const std::vector<int>& graves) {
        std::vector<std::pair<int, int>> codes;
        for (int cell : graves) {
            codes.emplace_back(cell, GRAVE);
        }
        SetCellCodes(LEVEL, codes);
        Open(LEVEL);
        ASSERT_NE(Bonus(), nullptr) << "the level is refused";
        const CBoardCell* start = Bonus()->GetCell(CBonusLevel5::TRACK[0]);
        Host()->MoveMouse(start->GetX(), start->GetY());
        ASSERT_TRUE(RunToState(CLevelBase::STATE_PLAY));
        m_board = Board<CBonusLevel5>();
        ASSERT_NE(m_board, nullptr);
    }
    // A left press in this frame, released after it; the pointer stays where it is.
    void Fire() {
        Host()->ButtonDown(1);
        Host()->RunFrames(1);
        Host()->ButtonUp(1);
    }
    // A ghost of the test's own at `cell`, its mover at cell `at`'s place.
    CBonusLevel5::WaveGhost MakeGhost(int cell, int at) {
        CBonusLevel5::WaveGhost ghost;
        ghost.cell = m_board->GetCell(cell);
        ghost.previousCell = ghost.cell;
        ghost.mover = std::make_unique<CMover>();
        ghost.mover->SetPos(m_board->GetCell(at)->GetX(), m_board->GetCell(at)->GetY());
        return ghost;
    }
    CBonusLevel5* m_board = nullptr;
};

TEST_F(BonusLevel5Test, PressesFireOneShotEachFifthOfASecondAtMost) {
    Start({});
    Host()->RunFrames(1);
    // A press every other frame (0.1 s) for a second.
    std::vector<int> shotFrames;
    for (int frame = 0; frame < 20; frame += 2) {
        std::size_t before = m_board->GetShots().size();
        Fire();
        if (m_board->GetShots().size() > before) {
            shotFrames.push_back(frame);
            EXPECT_FLOAT_EQ(m_board->GetShotCooldown(), CBonusLevel5::SHOT_COOLDOWN);
        }
        Host()->RunFrames(1);
    }
    ASSERT_GE(shotFrames.size(), 4u);
    EXPECT_EQ(shotFrames.front(), 0);
    for (std::size_t i = 1; i < shotFrames.size(); ++i) {
        int gap = shotFrames[i] - shotFrames[i - 1];
        EXPECT_GE(gap, 4) << "0.2 s at least";
        EXPECT_LE(gap, 6) << "the first press after the cooldown fires";
    }
    // The shots fly up and left from the figure, along the board's bottom-left edge.
    const CBoardCell* start = m_board->GetCell(9);
    CFVector at = m_board->GetShots().front().mover->GetPos();
    EXPECT_LT(at.x, start->GetX());
    EXPECT_LT(at.y, start->GetY());
}

TEST_F(BonusLevel5Test, GhostsComeInAtTheTopCornerOnePerStepAndTenMakeAWave) {
    Start({});
    Host()->RunFrames(1);
    const CBoardCell* entry = m_board->GetCell(CBonusLevel5::ENTRY_CELL);
    ASSERT_EQ(m_board->GetGhosts().size(), 1u);
    EXPECT_EQ(m_board->GetGhosts()[0].previousCell, entry);
    EXPECT_EQ(m_board->GetGhosts()[0].cell, entry->NeighbourAt(2));
    EXPECT_EQ(m_board->GetGhostsLeftInWave(), 9);
    // The second comes once the first has made its step.
    ASSERT_TRUE(RunUntil([&] { return m_board->GetGhosts().size() == 2; }, 100));
    EXPECT_EQ(m_board->GetGhosts()[0].previousCell, entry->NeighbourAt(2));
    CFVector second = m_board->GetGhosts()[1].mover->GetPos();
    EXPECT_NEAR(second.x, entry->GetX(), CBonusLevel5::GHOST_SPEED * DT + 0.01f);
    ASSERT_TRUE(RunUntil([&] { return m_board->GetGhostsLeftInWave() == 0; }, 1000));
    EXPECT_EQ(m_board->GetGhosts().size(), 10u);
    EXPECT_EQ(m_board->GetWavesLeft(), CBonusLevel5::WAVES - 1);
    // No ghost of the next wave while this one is on the board.
    Host()->RunFrames(100);
    EXPECT_EQ(m_board->GetGhosts().size(), 10u);
    EXPECT_EQ(m_board->GetGhostsLeftInWave(), 0);
}

TEST_F(BonusLevel5Test, GhostsZigZagByTheStepRule) {
    Start({});
    // Cell 45 lies inside the board (four neighbours); 99 is the top corner (only 1 and 2).
    constexpr int INSIDE = 45;
    ASSERT_EQ(m_board->GetCell(INSIDE)->GetNeighbours().size(), 4u);
    struct Case {
        int cell;
        int direction;
        int previousDirection;
        int turn;
        std::vector<int> graves; // directions from the cell
        int expected;            // the direction of the step, -1: none
        int expectedTurn;
        const char* why;
    };
    const Case cases[] = {
        {99, 2, 0, 0, {}, 2, 0, "runs on along its row"},
        {99, 2, 0, 0, {2}, 1, 0, "a grave ahead: across"},
        {INSIDE, 2, 2, 1, {2}, 3, 1, "with the turn flag set it goes across the other way"},
        {INSIDE, 1, 2, 0, {}, 0, 0, "after going across it runs back the way it did not come"},
        {INSIDE, 3, 0, 0, {}, 2, 0, "the same the other way"},
        {INSIDE, 1, 2, 0, {0}, 2, 0, "the way back blocked: the other way along the row"},
        {INSIDE, 1, 2, 0, {0, 2}, 1, 0, "both ways along the row blocked: across again"},
        {INSIDE, 2, 2, 0, {2, 1}, 3, 1, "ahead and across blocked: across the other way, the flag flips"},
        {99, 2, 0, 0, {2, 1}, -1, 0, "boxed in: it stands"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CBoardCell* cell = m_board->GetCell(c.cell);
        for (int d : c.graves) {
            cell->NeighbourAt(d)->SetChip(std::make_unique<CChip>(m_scene));
        }
        CBonusLevel5::WaveGhost ghost;
        ghost.cell = cell;
        ghost.direction = c.direction;
        ghost.previousDirection = c.previousDirection;
        ghost.turn = c.turn != 0;
        CBoardCell* next = CBonusLevel5::NextGhostCell(ghost);
        if (c.expected == -1) {
            EXPECT_EQ(next, nullptr);
        } else {
            EXPECT_EQ(next, cell->NeighbourAt(c.expected));
            EXPECT_EQ(ghost.direction, c.expected);
            EXPECT_EQ(ghost.turn, c.expectedTurn != 0);
        }
        for (int d : c.graves) {
            cell->NeighbourAt(d)->SetChip(nullptr);
        }
    }
}

TEST_F(BonusLevel5Test, AGraveTakesTwoShotsScoresOnceAndGoesWhenItsPictureEnds) {
    // A grave on cell 5, in the line of fire from cell 9.
    Start({5});
    CBoardCell* grave = m_board->GetCell(5);
    ASSERT_NE(grave->GetChip(), nullptr);
    EXPECT_EQ(grave->GetChip()->GetType(), CChip::TYPE_RIP);
    EXPECT_EQ(m_board->GetGraveCells().size(), 1u);
    Host()->RunFrames(1);
    auto shotsGone = [&] { return m_board->GetShots().empty(); };
    Fire();
    ASSERT_TRUE(RunUntil(shotsGone, 60));
    EXPECT_EQ(grave->GetChip()->GetType(), CChip::TYPE_RIP_HIT);
    Host()->RunFrames(1);
    EXPECT_EQ(Game()->GetScoreKeeper()->GetTotal(0), 0);
    Fire();
    ASSERT_TRUE(RunUntil(shotsGone, 60));
    Host()->RunFrames(1);
    EXPECT_EQ(Game()->GetScoreKeeper()->GetTotal(0), CBonusLevel5::POINTS_PER_GRAVE);
    // The broken grave plays out, then leaves the cell; further shots score nothing.
    ASSERT_TRUE(RunUntil([&] { return grave->GetChip() == nullptr; }, 40));
    EXPECT_TRUE(m_board->GetGraveCells().empty());
    Fire();
    Host()->RunFrames(60);
    EXPECT_EQ(Game()->GetScoreKeeper()->GetTotal(0), CBonusLevel5::POINTS_PER_GRAVE);
}

TEST_F(BonusLevel5Test, AShotGhostLeavesAGraveInItsCellAndScores) {
    Start({});
    // The first ghost runs along the top-left edge to cell 0 and then down the line of fire.
    Host()->RunFrames(1);
    ASSERT_TRUE(RunUntil([&] { return m_board->GetGhosts()[0].cell == m_board->GetCell(0); }, 400));
    const CBoardCell* target = nullptr;
    for (int frame = 0; frame < 200 && m_board->GetGhostsKilled() == 0; ++frame) {
        target = m_board->GetGhosts().front().cell;
        if (frame % 4 == 0) {
            Fire();
        } else {
            Host()->RunFrames(1);
        }
    }
    ASSERT_EQ(m_board->GetGhostsKilled(), 1);
    ASSERT_NE(target, nullptr);
    EXPECT_NE(target->GetChip(), nullptr) << "a grave where the ghost was going";
    EXPECT_GE(m_board->GetFadingCount(), 2) << "the shot and the ghost play out";
    Host()->RunFrames(1);
    EXPECT_EQ(Game()->GetScoreKeeper()->GetTotal(0), CBonusLevel5::POINTS_PER_GHOST);
}

TEST_F(BonusLevel5Test, DropsStopAtTwoAWaveAndLandOnTheEdgeRowEvenWhereItIsShort) {
    // Before the first frame no ghost is on the board: a drop is certain until the wave's two.
    struct Case {
        int cell;
        int at; // where the ghost is: near the top corner the row runs down-left, else up-right
        int landing;
    };
    const Case pairs[][2] = {
        {{54, 0, 54}, {53, 0, 54}},
        {{51, 0, 54}, {9, 99, 9}},
        {{19, 99, 9}, {26, 99, 9}},
    };
    for (const auto& pair : pairs) {
        Start({});
        for (const Case& c : pair) {
            SCOPED_TRACE(c.cell);
            m_board->DropItem(MakeGhost(c.cell, c.at));
            const CBonusLevel5::FlyingItem& item = m_board->GetFlyingItems().back();
            EXPECT_EQ(item.curve.points[2].x, m_board->GetCell(c.landing)->GetX());
            EXPECT_EQ(item.curve.points[2].y, m_board->GetCell(c.landing)->GetY());
            EXPECT_EQ(item.curve.points[0].x, m_board->GetCell(c.at)->GetX());
        }
        EXPECT_EQ(m_board->GetItemsThrownInWave(), 2);
        m_board->DropItem(MakeGhost(45, 0));
        EXPECT_EQ(m_board->GetFlyingItems().size(), 2u) << "no third item in a wave";
        Engine()->ReleaseScreen();
    }
}

TEST_F(BonusLevel5Test, WhileTheWaveHasThrownFewerItemsThanGhostsOnTheBoardTwoDrawsInTenDrop) {
    Start({});
    Host()->RunFrames(1);
    ASSERT_EQ(m_board->GetGhosts().size(), 1u);
    // The host's draws are scripted by its seed: the next draw is read first, then drawn again.
    int dropped = 0;
    int kept = 0;
    for (unsigned seed = 1; seed < 60 && dropped == 0; ++seed) {
        Host()->SetRandomSeed(seed);
        int draw = Host()->RandomInt(1, 10);
        Host()->SetRandomSeed(seed);
        m_board->DropItem(MakeGhost(45, 0));
        bool drop = m_board->GetFlyingItems().size() == 1u;
        EXPECT_EQ(drop, draw <= 2) << "draw " << draw;
        (drop ? dropped : kept) += 1;
    }
    EXPECT_EQ(dropped, 1);
    EXPECT_GT(kept, 0);
    // One thrown, one ghost: no longer fewer, so the next drop is certain.
    m_board->DropItem(MakeGhost(45, 0));
    EXPECT_EQ(m_board->GetFlyingItems().size(), 2u);
}

TEST_F(BonusLevel5Test, TheFigureCatchesAnItemWithinFortyPixels) {
    Start({});
    // From a ghost by the top corner the item flies down to cell 9, where the figure stands.
    m_board->DropItem(MakeGhost(26, 99));
    EXPECT_FALSE(Game()->GetItemScrolls()->GetBonusIcon()->IsVisible());
    const CBonusLevel5::FlyingItem* item = &m_board->GetFlyingItems().front();
    const CBoardCell* nine = m_board->GetCell(9);
    float t = 0.0f;
    CFVector at;
    for (int frame = 0; frame < 100 && m_board->GetItemsCaught() == 0; ++frame) {
        ASSERT_FALSE(m_board->GetFlyingItems().empty());
        t = item->t;
        at = item->picture->GetObjectPosition(0, 0);
        Host()->RunFrames(1);
    }
    ASSERT_EQ(m_board->GetItemsCaught(), 1);
    EXPECT_LT(t, 1.0f) << "caught in flight";
    // Caught in the first frame that brought it within 40 px on both axes (the frame before, it was
    // farther on one of them).
    EXPECT_TRUE(std::fabs(at.x - nine->GetX()) >= CBonusLevel5::CATCH ||
                std::fabs(at.y - nine->GetY()) >= CBonusLevel5::CATCH);
    EXPECT_TRUE(m_board->GetFlyingItems().empty());
    EXPECT_EQ(CountSound(CBonusLevel5::SOUND_CAUGHT), 1);
    EXPECT_TRUE(Game()->GetItemScrolls()->GetBonusIcon()->IsVisible());
    Host()->RunFrames(1);
    EXPECT_EQ(Game()->GetScoreKeeper()->GetTotal(0), CBonusLevel5::POINTS_PER_ITEM);
}

TEST_F(BonusLevel5Test, FlyingItemsHoldStillWhileALessonIsOpen) {
    Profile()->SetOneTimeFlag(245, false);
    Start({});
    m_board->DropItem(MakeGhost(45, 0));
    ASSERT_TRUE(RunUntil([&] { return m_board->GetTutorialStep() != 0; }, 400));
    ASSERT_FALSE(m_board->GetFlyingItems().empty());
    float t = m_board->GetFlyingItems().front().t;
    Host()->RunFrames(20);
    EXPECT_EQ(m_board->GetFlyingItems().front().t, t);
    Click(300, 100); // closes the hint window
    Host()->RunFrames(1);
    EXPECT_EQ(m_board->GetTutorialStep(), 0);
    EXPECT_GT(m_board->GetFlyingItems().front().t, t);
}

TEST_F(BonusLevel5Test, GhostsShotsAndItemsStandStillUnderTheTimeOutWindow) {
    Start({});
    m_board->DropItem(MakeGhost(45, 0));
    Host()->RunFrames(30);
    Fire();
    ASSERT_FALSE(m_board->GetGhosts().empty());
    ASSERT_FALSE(m_board->GetShots().empty());
    // What the screen does when the potion runs dry.
    CGiggle* giggle = Game()->GetGiggle();
    giggle->DeleteWindow();
    giggle->ShowMessage(CGiggle::MESSAGE_RESTART, true);
    giggle->SetActive(false);
    CFVector ghost = m_board->GetGhosts().front().mover->GetPos();
    CFVector shot = m_board->GetShots().front().mover->GetPos();
    float t = m_board->GetFlyingItems().front().t;
    int released = m_board->GetGhostsLeftInWave();
    for (int i = 0; i < 10; ++i) {
        Fire();
        Host()->RunFrames(1);
    }
    EXPECT_EQ(m_board->GetGhosts().front().mover->GetPos().x, ghost.x);
    EXPECT_EQ(m_board->GetGhosts().front().mover->GetPos().y, ghost.y);
    EXPECT_EQ(m_board->GetShots().size(), 1u) << "no shot fired";
    EXPECT_EQ(m_board->GetShots().front().mover->GetPos().x, shot.x);
    EXPECT_EQ(m_board->GetFlyingItems().front().t, t);
    EXPECT_EQ(m_board->GetGhostsLeftInWave(), released);
    giggle->SetActive(true);
    Host()->RunFrames(1);
    EXPECT_NE(m_board->GetShots().front().mover->GetPos().x, shot.x) << "play goes on";
}

} // namespace
