// The level base on the real board layout: the lattice links and directions, the numbering that the
// game's rules name cells by, the spiral walks, the extreme cells, and the levels that rely on the
// numbering; and on small layouts of the test's own, the link distance and the direction slack.
#include <gtest/gtest.h>

#include <set>

#include "engine/assets/ScriptString.h"
#include "game/play/board/CLevelBase.h"
#include "tests/play/PlayFixture.h"

namespace {

constexpr int WALL = 18;

class LevelBaseTest : public PlayFixture {
protected:
    // A module "TestLayout" whose effect "cell" has one anchor per given position (relative to the
    // screen centre) standing in for the real cell slot; the real layout is swapped for it.
    void UseLayout(const std::vector<std::pair<float, float>>& points) {
        CFResource* r = Resources();
        r->CreateModule(new ScriptString("TestLayout"));
        r->CreateEffect(new ScriptString("cell"), 1, 100);
        for (std::size_t i = 0; i < points.size(); ++i) {
            r->CreateObjectGfx(new ScriptString("c" + std::to_string(i)), 0);
            r->SubstituteAnimation(new ScriptString("Field"), new ScriptString("cell_slot"));
            r->AddFrameGfx(-1, -1, 255, 255, 255, 255, points[i].first, points[i].second, 100, 100, 0, 0, 0, 0, 0, 0);
        }
        *r->FindEffect("Field", "cell") = *r->FindEffect("TestLayout", "cell");
    }
    static int Number(const CBoardCell* cell) { return cell != nullptr ? cell->GetNumber() : -1; }
};

// The numbering of the real layout as the rules use it: corners, the bottom-left edge, the fifth bonus
// mode's track along the bottom-right edge, the recolour spell's 2x2 blocks, the fourth bonus mode's
// ghost starts, the tutorial's first cell.
TEST_F(LevelBaseTest, RealLayoutFollowsTheNumberingTheRulesName) {
    CTestBoard board(m_scene);
    ASSERT_EQ(board.GetCells().size(), 100u);
    EXPECT_EQ(Number(board.GetLeftCell()), 0);
    EXPECT_EQ(Number(board.GetBottomCell()), 9);
    EXPECT_EQ(Number(board.GetRightCell()), 54);
    EXPECT_EQ(Number(board.GetTopCell()), 99);

    // Every cell has its diagonal neighbours, each with a direction, and the opposite link back.
    for (CBoardCell* cell : board.GetCells()) {
        for (std::size_t i = 0; i < cell->GetNeighbours().size(); ++i) {
            int d = cell->GetDirections()[i];
            ASSERT_NE(d, CBoardCell::NO_DIRECTION) << cell->GetNumber();
            EXPECT_EQ(cell->GetNeighbours()[i]->NeighbourAt((d + 2) % 4), cell) << cell->GetNumber();
        }
    }
    // The bottom-left edge runs 0..9 down-right; the track runs from 9 up-right along the edge that has
    // no cell further down-right.
    for (int n = 0; n < 9; ++n) {
        EXPECT_EQ(Number(board.GetCell(n)->NeighbourAt(1)), n + 1);
        EXPECT_EQ(board.GetCell(n + 1)->NeighbourAt(2), nullptr);
    }
    const int track[] = {9, 19, 26, 33, 39, 44, 48, 51, 53, 54};
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(board.GetCell(track[i])->NeighbourAt(1), nullptr) << track[i] << " lies on the edge";
        if (i + 1 < 10) {
            EXPECT_EQ(Number(board.GetCell(track[i])->NeighbourAt(0)), track[i + 1]);
        }
    }
    // Recolour blocks: cell 0 (0, 1); 1..9 and the track (3, 0); 19 (3, 2); the rest (2, 1). The first
    // step of every block exists, and the whole block exists except at the right corner.
    auto blockCells = [&](int n) {
        int d1 = 2;
        int d2 = 1;
        std::set<int> special = {1, 2, 3, 4, 5, 6, 7, 8, 9, 26, 33, 39, 44, 48, 51, 53, 54};
        if (n == 0) {
            d1 = 0;
        } else if (special.count(n) != 0) {
            d1 = 3;
            d2 = 0;
        } else if (n == 19) {
            d1 = 3;
            d2 = 2;
        }
        CBoardCell* c = board.GetCell(n);
        CBoardCell* a = c->NeighbourAt(d1);
        CBoardCell* b = a != nullptr ? a->NeighbourAt(d2) : nullptr;
        return std::make_pair(a != nullptr, (a != nullptr) + (b != nullptr) + (c->NeighbourAt(d2) != nullptr));
    };
    for (int n : {0, 1, 5, 9, 19, 26, 33, 39, 44, 48, 51, 53}) {
        EXPECT_EQ(blockCells(n).second, 3) << "the block of cell " << n << " is whole";
    }
    EXPECT_TRUE(blockCells(54).first);
    // The ghosts of the fourth mode start next to cells 0 and 19; the tutorial's chain starts at 10.
    EXPECT_EQ(Number(board.GetCell(0)->NeighbourAt(0)), 10);
    EXPECT_EQ(Number(board.GetCell(19)->NeighbourAt(3)), 18);
    EXPECT_EQ(Number(board.GetCell(10)->NeighbourAt(1)), 11);
    EXPECT_NE(board.GetCell(64)->NeighbourAt(1), nullptr);
    EXPECT_EQ(board.GetCell(64)->NeighbourAt(3), nullptr) << "64 lies on the top-left edge";
}

// The packed levels keep the cells the rules need: level 1's first chain from cell 10 through cells of
// colour 0, and no wall or grave on the fourth mode's starts or the fifth mode's track and entry.
TEST_F(LevelBaseTest, PackedLevelsFollowTheNumbering) {
    CTestBoard board(m_scene);
    Levels()->Select(0);
    const LevelRecord& first = Levels()->GetRecord();
    EXPECT_EQ(first.GetCellCode(10), 0);
    EXPECT_EQ(first.GetCellCode(Number(board.GetCell(10)->NeighbourAt(1))), 0);
    EXPECT_EQ(first.GetCellCode(Number(board.GetCell(11)->NeighbourAt(1))), 0);
    struct Case {
        int level;
        std::vector<int> open;
    } cases[] = {
        {54, {0, 9, 10, 18, 19}},
        {55, {9, 19, 26, 33, 39, 44, 48, 51, 53, 54, 99}},
    };
    for (const Case& c : cases) {
        Levels()->Select(c.level - 1);
        ASSERT_EQ(Levels()->GetRecord().GetBonusKind(), c.level == 54 ? 4 : 5);
        for (int cell : c.open) {
            EXPECT_NE(Levels()->GetRecord().GetCellCode(cell), WALL) << c.level << ": " << cell;
        }
    }
}

// The field's spiral: four runners from the corners, one step each per 0.05 s, reach every cell exactly
// once in 25 steps; the mana runners follow two turns behind; the disappearing walk hides them again.
TEST_F(LevelBaseTest, SpiralShowsEveryCellOnceAndHidesThemAgain) {
    CTestBoard board(m_scene);
    auto shown = [&] {
        int count = 0;
        for (CBoardCell* cell : board.GetCells()) {
            count += cell->GetAnimation()->IsVisible() ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(shown(), 0);
    for (int step = 1; step <= 25; ++step) {
        board.PlayFieldAppear(0.0f);
        EXPECT_EQ(shown(), 4 * step) << "step " << step;
        board.PlayFieldAppear(0.05f); // the timer runs down: no step
    }
    EXPECT_TRUE(board.IsSpiralDone());
    auto markers = [&] {
        int count = 0;
        for (CBoardCell* cell : board.GetCells()) {
            count += cell->GetAnimation()->GetSubstituted(0, 0)->GetSubstituted(0, 1)->IsVisible() ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(markers(), 4 * (25 - 9 - 7 + 1)) << "the mana runners start at the third turn";
    for (int step = 0; step < 15; ++step) {
        board.PlayFieldAppear(0.0f);
        board.PlayFieldAppear(0.05f);
    }
    EXPECT_EQ(markers(), 100);

    board.RestartSpiral();
    for (CBoardCell* cell : board.GetCells()) {
        cell->SetVisible(true);
    }
    for (int step = 0; step < 25; ++step) {
        board.PlayFieldDisappear(0.0f);
        board.PlayFieldDisappear(0.05f);
    }
    for (CBoardCell* cell : board.GetCells()) {
        EXPECT_FALSE(cell->IsVisible()) << cell->GetNumber();
    }
}

// A board that runs only the frame every board shares; its own state after the field came in is 3.
class CFrameBoard : public CLevelBase {
public:
    explicit CFrameBoard(CPlayScene& scene) : CLevelBase(scene) { BuildCells(); }
    void Update(float dt) override { UpdateCommonState(dt); }
    void Render() override {}
    int StateAfterIntro() const override { return STATE_OPEN_PANELS; }
    bool ManaWalkDone() const { return m_manaStepsLeft == 0 && m_manaPhase == SPIRAL_PHASES; }
};

// Without a hint character the wait ends at once; the field then comes in, and the board's own state
// follows only once the mana runners have walked their spiral too, when they run at all.
TEST_F(LevelBaseTest, TheSharedFrameBringsTheFieldInBeforeTheBoardTakesOver) {
    for (bool manaRunners : {true, false}) {
        SCOPED_TRACE(manaRunners ? "with mana runners" : "without mana runners");
        CFrameBoard board(m_scene);
        board.SetManaRunners(manaRunners);
        board.SetState(CLevelBase::STATE_WAIT_CHARACTER);
        board.Update(0.05f);
        ASSERT_EQ(board.GetState(), CLevelBase::STATE_INTRO);
        bool heldAfterTheSpiral = false;
        for (int frame = 0; frame < 1000 && board.GetState() == CLevelBase::STATE_INTRO; ++frame) {
            board.Update(0.05f);
            heldAfterTheSpiral =
                heldAfterTheSpiral || (board.IsSpiralDone() && board.GetState() == CLevelBase::STATE_INTRO);
        }
        EXPECT_EQ(board.GetState(), CLevelBase::STATE_OPEN_PANELS);
        EXPECT_TRUE(board.IsSpiralDone());
        EXPECT_EQ(heldAfterTheSpiral, manaRunners) << "the mana walk is waited for only when it runs";
        EXPECT_EQ(board.ManaWalkDone(), manaRunners);
    }
}

// A level whose event window cannot be opened does not stand still: the wait for the character follows.
TEST_F(LevelBaseTest, AMissingEventWindowLeadsOnToTheWait) {
    CFrameBoard board(m_scene);
    board.SetState(CLevelBase::STATE_EVENT);
    board.Update(0.05f);
    EXPECT_EQ(board.GetMessage(), nullptr);
    EXPECT_EQ(board.GetState(), CLevelBase::STATE_WAIT_CHARACTER);
}

// Links: both |dx| and |dy| below 35; a neighbour straight above or below (|dx| <= 3) is linked without
// a direction; equal extremes: the first top, the last bottom and right, the first left.
TEST_F(LevelBaseTest, LinksDirectionsAndExtremesOnSmallLayouts) {
    UseLayout({{0, 0}, {27, -27}, {27, 27}, {-27, 27}, {-27, -27}, {35, 0}, {3, 30}, {62, -27}});
    CTestBoard board(m_scene);
    ASSERT_EQ(board.GetCells().size(), 8u);
    CBoardCell* centre = board.GetCell(0);
    struct Case {
        int other;
        bool linked;
        int direction;
    } cases[] = {
        {1, true, 0}, {2, true, 1}, {3, true, 2}, {4, true, 3}, {5, false, -1}, {6, true, -1}, {7, false, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(centre->HasNeighbour(board.GetCell(c.other)), c.linked) << c.other;
        EXPECT_EQ(centre->DirectionOf(board.GetCell(c.other)), c.direction) << c.other;
    }
    EXPECT_EQ(Number(board.GetTopCell()), 1) << "cells 1 and 7 share the smallest y: the first wins";
    EXPECT_EQ(Number(board.GetBottomCell()), 6);
    EXPECT_EQ(Number(board.GetLeftCell()), 3) << "cells 3 and 4 share the smallest x: the first wins";
    EXPECT_EQ(Number(board.GetRightCell()), 7);
}

} // namespace
