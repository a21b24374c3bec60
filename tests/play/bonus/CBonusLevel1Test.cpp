// Clear colour groups on the real in-game screen: which groups go, the cell above, chips landing
// exactly on their cells, the two-colour refill, both end rules, goals of 0 and -1, colour codes
// outside the level's colours, and a restart while chips fall.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/assets/CFAnimation.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CScoreKeeper.h"
#include "game/play/bonus/CBonusLevel1.h"
#include "game/play/hud/CItemScrolls.h"
#include "tests/play/BonusFixture.h"

namespace {

class BonusLevel1Test : public BonusFixture {
protected:
    void SetUp() override {
        BonusFixture::SetUp();
        SkipTutorials();
        Open(51);
        ASSERT_TRUE(RunToState(CLevelBase::STATE_PLAY));
        m_board = Board<CBonusLevel1>();
        ASSERT_NE(m_board, nullptr);
        m_left = m_board->GetLeftCell()->GetX();
    }
    // Neighbouring cells lie 27 px apart in x: their columns alternate.
    bool Odd(const CBoardCell* cell) const {
        return static_cast<int>(std::lround((cell->GetX() - m_left) / 27.0f)) % 2 != 0;
    }
    // Two colours in a checkerboard: no two neighbours alike, no group anywhere.
    void Checker(int a = 0, int b = 1) {
        for (CBoardCell* cell : m_board->GetCells()) {
            m_board->MakeChip(cell, Odd(cell) ? b : a);
        }
    }
    // A fresh screen on the level, in play.
    void Reopen() {
        Engine()->ReleaseScreen();
        Open(51);
        ASSERT_TRUE(RunToState(CLevelBase::STATE_PLAY));
        m_board = Board<CBonusLevel1>();
    }
    int OnBoard() const {
        int chips = 0;
        for (CBoardCell* cell : m_board->GetCells()) {
            chips += cell->GetChip() != nullptr ? 1 : 0;
        }
        return chips;
    }
    // The cell nearest the board's middle (four neighbours), or its `skip`-th successor of the same kind.
    int Inner(int skip = 0) const {
        for (CBoardCell* cell : m_board->GetCells()) {
            if (cell->GetNeighbours().size() == 4 && m_board->CellAbove(cell) != nullptr &&
                std::fabs(cell->GetY() - 327.0f) < 60.0f && skip-- == 0) {
                return cell->GetNumber();
            }
        }
        return -1;
    }
    // A cell with four neighbours, and `size` - 1 of them, in colour `colour`.
    std::vector<CBoardCell*> Group(int size, int colour, int at = -1) {
        CBoardCell* centre = m_board->GetCell(at < 0 ? Inner() : at);
        std::vector<CBoardCell*> group = {centre};
        for (int i = 0; i + 1 < size; ++i) {
            group.push_back(centre->GetNeighbours()[static_cast<std::size_t>(i)]);
        }
        for (CBoardCell* cell : group) {
            m_board->MakeChip(cell, colour);
        }
        return group;
    }
    void PressCell(const CBoardCell* cell) { Press(cell->GetX(), cell->GetY()); }
    int Empty() const {
        int empty = 0;
        for (CBoardCell* cell : m_board->GetCells()) {
            empty += cell->GetChip() == nullptr ? 1 : 0;
        }
        return empty;
    }

    CBonusLevel1* m_board = nullptr;
    float m_left = 0.0f;
};

TEST_F(BonusLevel1Test, TheBoardStartsFullOfTheLevelsColours) {
    std::set<int> colours;
    for (CBoardCell* cell : m_board->GetCells()) {
        ASSERT_NE(cell->GetChip(), nullptr) << cell->GetNumber();
        EXPECT_EQ(cell->GetChip()->GetType(), CChip::TYPE_PLAIN);
        EXPECT_TRUE(cell->IsVisible());
        colours.insert(cell->GetChip()->GetColour());
    }
    EXPECT_EQ(colours, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST_F(BonusLevel1Test, AGroupOfThreeGoesAGroupOfTwoStaysAndTheEndTestRunsEitherWay) {
    ASSERT_GE(Inner(), 0);
    struct Case {
        int size;
        int removed;
    } cases[] = {{3, 3}, {2, 0}, {1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        if (c.size != 3) {
            Reopen();
        }
        Checker();
        std::vector<CBoardCell*> group = Group(c.size, 2);
        int remaining = Game()->GetItemScrolls()->GetRemaining(2, 0);
        int score = Game()->GetScoreKeeper()->GetTotal(0);
        Host()->ClearSoundCalls();
        PressCell(group[0]);
        EXPECT_EQ(m_board->GetGroupSize(), c.size);
        EXPECT_EQ(m_board->GetState(), CBonusBoard::STATE_FALLING);
        EXPECT_EQ(OnBoard() + static_cast<int>(m_board->GetFalling().size()), CBonusBoard::CELL_COUNT - c.removed);
        EXPECT_EQ(Game()->GetItemScrolls()->GetRemaining(2, 0), remaining - c.removed);
        EXPECT_EQ(CountSound(CBonusLevel1::SOUND_GROUP_REMOVED), c.removed > 0 ? 1 : 0);
        for (CBoardCell* cell : group) {
            EXPECT_EQ(m_board->GetKillItem(cell->GetNumber())->IsVisible(), c.removed > 0);
            EXPECT_FALSE(cell->IsMarked());
        }
        Host()->RunFrames(1);
        EXPECT_EQ(Game()->GetScoreKeeper()->GetTotal(0), score + CBonusLevel1::POINTS_PER_CHIP * c.removed);
        if (c.removed == 0) {
            // Nothing fell, nothing was refilled: the checkerboard has no group left.
            Host()->RunFrames(1);
            EXPECT_EQ(m_board->GetState(), CLevelBase::STATE_LEVEL_END);
        }
    }
}

TEST_F(BonusLevel1Test, TheCellAboveIsTheCommonNeighbourOfTheTwoUpperOnes) {
    int withAbove = 0;
    for (CBoardCell* cell : m_board->GetCells()) {
        CBoardCell* above = m_board->CellAbove(cell);
        if (above == nullptr) {
            continue;
        }
        ++withAbove;
        EXPECT_NEAR(above->GetX(), cell->GetX(), 1.0f) << cell->GetNumber();
        EXPECT_NEAR(cell->GetY() - above->GetY(), 54.0f, 1.0f) << cell->GetNumber();
    }
    // Every cell but those on the two upper edges (19 cells) has one.
    EXPECT_EQ(withAbove, 81);
    EXPECT_EQ(m_board->CellAbove(m_board->GetTopCell()), nullptr);
    CBoardCell* bottom = m_board->GetBottomCell();
    EXPECT_NE(m_board->CellAbove(bottom), nullptr);
}

TEST_F(BonusLevel1Test, FallingChipsMoveStraightDownAndLandExactlyOnTheirCells) {
    Checker();
    std::vector<CBoardCell*> group = Group(3, 2);
    PressCell(group[0]);
    ASSERT_FALSE(m_board->GetFalling().empty());
    CChip* chip = m_board->GetFalling().front().chip.get();
    CBoardCell* target = m_board->GetFalling().front().target;
    float x = chip->GetX();
    float y = chip->GetY();
    Host()->QueueDeltas({0.1f, 1.0f});
    Host()->RunFrames(1);
    EXPECT_FLOAT_EQ(chip->GetX(), x);
    EXPECT_NEAR(chip->GetY(), y + CBonusLevel1::FALL_SPEED * 0.1f, 1e-3f);
    // A frame that would carry it past its cell puts it on the cell.
    Host()->RunFrames(1);
    EXPECT_EQ(target->GetChip(), chip);
    EXPECT_FLOAT_EQ(chip->GetX(), target->GetX());
    EXPECT_FLOAT_EQ(chip->GetY(), target->GetY());
    // The columns close up and the gaps at the top are refilled.
    ASSERT_TRUE(RunUntil([&] { return m_board->GetState() != CBonusBoard::STATE_FALLING; }, 200));
    EXPECT_EQ(Empty(), 0);
    EXPECT_TRUE(m_board->GetFalling().empty());
}

TEST_F(BonusLevel1Test, ARefillUsesTwoColoursOfTheLevel) {
    for (int round = 0; round < 10; ++round) {
        std::vector<CBoardCell*> emptied;
        for (CBoardCell* cell : m_board->GetCells()) {
            if (cell->GetNumber() % 3 == round % 3) {
                cell->SetChip(nullptr);
                emptied.push_back(cell);
            }
        }
        m_board->Refill();
        std::set<int> colours;
        for (CBoardCell* cell : emptied) {
            ASSERT_NE(cell->GetChip(), nullptr);
            colours.insert(cell->GetChip()->GetColour());
        }
        EXPECT_EQ(colours.size(), 2u) << "two different colours, both used on 33 cells";
        for (int colour : colours) {
            EXPECT_GE(colour, 0);
            EXPECT_LT(colour, 5);
        }
    }
}

TEST_F(BonusLevel1Test, TheGameEndsWhenNoGroupIsLeftOrEveryGoalIsMet) {
    struct Case {
        const char* what;
        bool groupLeft;
        bool goalsMet;
        int state;
    } cases[] = {
        {"a group left, goals open", true, false, CLevelBase::STATE_PLAY},
        {"no group left", false, false, CLevelBase::STATE_LEVEL_END},
        {"every goal met, groups left", true, true, CLevelBase::STATE_LEVEL_END},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Checker();
        if (c.groupLeft) {
            Group(3, 3, Inner(6));
        }
        if (c.goalsMet) {
            const int none[CItemScrolls::COLOURS] = {-1, -1, -1, -1, -1, -1};
            Game()->GetItemScrolls()->Reset(none, 0);
        }
        PressCell(m_board->GetCell(Inner())); // a lone chip: nothing goes
        Host()->RunFrames(1);
        EXPECT_EQ(m_board->GetState(), c.state);
        if (c.state != CLevelBase::STATE_PLAY) {
            Reopen();
        }
    }
}

TEST_F(BonusLevel1Test, ColoursWithAGoalOfNoneOrZeroAreLeftAloneWhenTheirChipsGo) {
    // Every chip removed counts its colour; a goal of 0 has no progress to draw (it would divide by
    // zero) and -1 is no goal at all: both stay as they are.
    const int goals[CItemScrolls::COLOURS] = {0, -1, 5, 5, 5, -1};
    CItemScrolls* scrolls = Game()->GetItemScrolls();
    scrolls->Reset(goals, 0);
    for (int colour : {0, 1, 2}) {
        SCOPED_TRACE(colour);
        ASSERT_TRUE(RunToState(CLevelBase::STATE_PLAY, 200));
        Checker(3, 4);
        Group(4, colour);
        PressCell(m_board->GetCell(Inner()));
        EXPECT_EQ(m_board->GetGroupSize(), 4);
        ASSERT_TRUE(RunUntil([&] { return m_board->GetState() != CBonusBoard::STATE_FALLING; }, 200));
    }
    EXPECT_EQ(scrolls->GetRemaining(0, 0), 0);
    EXPECT_EQ(scrolls->GetRemaining(1, 0), -1);
    EXPECT_EQ(scrolls->GetRemaining(2, 0), 1);
}

TEST_F(BonusLevel1Test, ColourCodesOutsideTheLevelsColoursGiveARandomColourAndOneWarning) {
    Host()->GetLog().ClearLines();
    for (int code : {5, 6, 31, -2, -100}) {
        CBoardCell* cell = m_board->GetCell(50 + code % 7);
        m_board->MakeChip(cell, code);
        ASSERT_NE(cell->GetChip(), nullptr);
        EXPECT_GE(cell->GetChip()->GetColour(), 0) << code;
        EXPECT_LT(cell->GetChip()->GetColour(), 5) << code;
    }
    EXPECT_EQ(CountLog("[W] "), 1);
    EXPECT_EQ(CountLog("colour code 5"), 1);
}

TEST_F(BonusLevel1Test, ARestartWhileChipsFallLosesNone) {
    Checker();
    PressCell(Group(4, 2)[0]);
    ASSERT_FALSE(m_board->GetFalling().empty());
    // The sanitizer build reports the falling chips if the old board leaves them behind.
    Game()->RequestRestart();
    Host()->RunFrames(1);
    ASSERT_NE(Board<CBonusLevel1>(), nullptr);
    EXPECT_TRUE(Board<CBonusLevel1>()->GetFalling().empty());
}

} // namespace
