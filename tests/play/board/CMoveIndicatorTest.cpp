// The move finder on the real board layout: boards laid out cell by cell so that every group is known,
// the scores of plain chains, groups too small to play, cells shared by groups, the order of equal
// candidates, the no-more-moves path, the step bound on a board of one colour, and the real levels,
// which never reach that bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "game/play/board/CMoveIndicator.h"
#include "game/play/hud/CGiggle.h"
#include "tests/play/FieldFixture.h"

namespace {

class MoveIndicatorTest : public GameFieldTest {
protected:
    // Every cell a plain chip with no neighbour of its colour (no group of two), no mana marks; returns
    // a colour no cell uses, for the groups the test lays out.
    int BuildScattered(bool duel = false) {
        Build(duel);
        std::vector<int> colours(m_field->GetCells().size(), -1);
        std::set<int> used;
        for (CBoardCell* cell : m_field->GetCells()) {
            std::set<int> taken;
            for (CBoardCell* next : cell->GetNeighbours()) {
                taken.insert(colours[static_cast<std::size_t>(next->GetNumber())]);
            }
            int colour = 0;
            while (taken.count(colour) != 0) {
                ++colour;
            }
            colours[static_cast<std::size_t>(cell->GetNumber())] = colour;
            used.insert(colour);
            m_field->CreateChip(cell, true, CChip::TYPE_PLAIN, colour);
            cell->SetVisible(true);
            cell->SetManaMark(false);
        }
        int free = 0;
        while (used.count(free) != 0) {
            ++free;
        }
        EXPECT_LT(free, 6) << "the layout leaves a colour for the test's groups";
        return free;
    }
    void Put(CBoardCell* cell, int type, int colour) { m_field->CreateChip(cell, true, type, colour); }
    // A path of `n` cells from `start`, each next cell touching only its predecessor among the path.
    std::vector<CBoardCell*> Path(CBoardCell* start, int n) {
        std::vector<CBoardCell*> path{start};
        while (static_cast<int>(path.size()) < n) {
            CBoardCell* next = nullptr;
            for (CBoardCell* candidate : path.back()->GetNeighbours()) {
                bool clear = std::find(path.begin(), path.end(), candidate) == path.end();
                for (std::size_t i = 0; clear && i + 1 < path.size(); ++i) {
                    clear = !path[i]->HasNeighbour(candidate);
                }
                if (clear) {
                    next = candidate;
                    break;
                }
            }
            EXPECT_NE(next, nullptr);
            if (next == nullptr) {
                break;
            }
            path.push_back(next);
        }
        return path;
    }
    CMoveIndicator* Finder() const { return m_field->GetMoveIndicator(); }
    static bool Holds(const MoveRecord& move, const CBoardCell* cell) {
        return std::find(move.cells.begin(), move.cells.end(), cell) != move.cells.end();
    }
};

TEST_F(MoveIndicatorTest, PlainChainsScoreTheirLengthSquaredAndSmallGroupsNone) {
    struct Row {
        int length;
        int candidates;
        int score;
    } rows[] = {{1, 0, 0}, {2, 0, 0}, {3, 1, 9}, {4, 1, 16}, {5, 1, 25}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.length);
        int free = BuildScattered();
        for (CBoardCell* cell : Path(Cell(44), row.length)) {
            Put(cell, CChip::TYPE_PLAIN, free);
        }
        Finder()->FindMoves();
        ASSERT_EQ(static_cast<int>(Finder()->GetCandidates().size()), row.candidates);
        if (row.candidates > 0) {
            const MoveRecord& best = Finder()->GetCandidates().front();
            EXPECT_EQ(best.length, row.length);
            EXPECT_EQ(best.score, row.score);
            EXPECT_EQ(best.colouredChips, row.length);
        }
        EXPECT_TRUE(m_field->GetChain().empty()) << "the search leaves no chain behind";
    }
}

TEST_F(MoveIndicatorTest, ManaCoinsAndStarsAddToTheRunningScore) {
    int free = BuildScattered();
    std::vector<CBoardCell*> path = Path(Cell(44), 3);
    Put(path[0], CChip::TYPE_PLAIN, free);
    Put(path[1], CChip::TYPE_COIN, -1);
    Put(path[2], CChip::TYPE_PLAIN, free);
    path[2]->SetManaMark(true);
    Finder()->FindMoves();
    ASSERT_EQ(Finder()->GetCandidates().size(), 1u);
    const MoveRecord& best = Finder()->GetCandidates().front();
    // Drawn from the mana cell: 3 + 3 | + 3 + 5 + 3 | + 3 + 5 + 3 = 28; the other way round the mana
    // comes last: 3 | 5 + 3 | 3 + 5 + 3 = 22.
    EXPECT_EQ(best.score, 28);
    EXPECT_EQ(best.cells.front(), path[2]);
    EXPECT_EQ(best.coins, 1);
    EXPECT_EQ(best.manaCells, 1);
    EXPECT_EQ(best.colouredChips, 2);
}

TEST_F(MoveIndicatorTest, CellsSharedByGroups) {
    // Two pairs of different colours meet at one colourless cell: a coin keeps them apart (each pair's
    // best chain runs through it), a star joins them into one group whose best chain of five holds it.
    struct Row {
        int type;
        std::size_t candidates;
        int bestLength;
    } rows[] = {{CChip::TYPE_COIN, 2, 3}, {CChip::TYPE_STAR, 1, 5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        int free = BuildScattered();
        std::vector<CBoardCell*> path = Path(Cell(44), 5);
        int other = (free + 1) % 6;
        Put(path[0], CChip::TYPE_PLAIN, free);
        Put(path[1], CChip::TYPE_PLAIN, free);
        Put(path[2], row.type, -1);
        Put(path[3], CChip::TYPE_PLAIN, other);
        Put(path[4], CChip::TYPE_PLAIN, other);
        // The second colour's neighbours must not form groups with it.
        for (CBoardCell* cell : {path[3], path[4]}) {
            for (CBoardCell* next : cell->GetNeighbours()) {
                if (std::find(path.begin(), path.end(), next) == path.end() && next->GetChip()->GetColour() == other) {
                    Put(next, CChip::TYPE_WALL, -1);
                }
            }
        }
        Finder()->FindMoves();
        const std::vector<MoveRecord>& moves = Finder()->GetCandidates();
        ASSERT_EQ(moves.size(), row.candidates);
        EXPECT_EQ(moves.front().length, row.bestLength);
        for (const MoveRecord& move : moves) {
            EXPECT_TRUE(Holds(move, path[2]));
        }
    }
}

TEST_F(MoveIndicatorTest, EqualScoresKeepTheOrderInWhichGroupsWereFound) {
    int free = BuildScattered();
    std::vector<CBoardCell*> late = Path(Cell(80), 3);
    std::vector<CBoardCell*> early = Path(Cell(12), 3);
    for (CBoardCell* cell : late) {
        Put(cell, CChip::TYPE_PLAIN, free);
    }
    for (CBoardCell* cell : early) {
        Put(cell, CChip::TYPE_PLAIN, (free + 1) % 6);
    }
    Finder()->FindMoves();
    ASSERT_EQ(Finder()->GetCandidates().size(), 2u);
    EXPECT_EQ(Finder()->GetCandidates()[0].score, Finder()->GetCandidates()[1].score);
    EXPECT_TRUE(Holds(Finder()->GetCandidates()[0], early[0])) << "the group met first in cell order leads";
}

TEST_F(MoveIndicatorTest, NoMoveLeftInTheTurnOfThePlayer) {
    BuildScattered();
    m_field->SetState(CLevelBase::STATE_PLAY);
    EXPECT_TRUE(Finder()->GetCandidates().empty());
    EXPECT_EQ(Finder()->GetShownCount(), 0);
    EXPECT_EQ(m_scene.hintState, CGiggle::STATE_STUCK);
    EXPECT_EQ(m_scene.shown, (std::vector<int>{0})) << "the no-more-moves message";
}

TEST_F(MoveIndicatorTest, ADuelPlayerWithoutMovesOrManaForASpellLoses) {
    m_record.SetSpellCost(0, 5);
    BuildScattered(true);
    m_field->SetState(CLevelBase::STATE_PLAY);
    EXPECT_TRUE(m_scene.shown.empty());
    EXPECT_EQ(m_field->GetState(), CLevelBase::STATE_LEVEL_END);
    EXPECT_EQ(m_field->GetDuelOutcome(), CGameField::DUEL_NO_MOVES_LOST);
}

TEST_F(MoveIndicatorTest, ABoardOfOneColourStopsAtTheBoundWithALongChain) {
    Build();
    for (CBoardCell* cell : m_field->GetCells()) {
        Put(cell, CChip::TYPE_PLAIN, 0);
        cell->SetVisible(true);
    }
    Finder()->FindMoves();
    ASSERT_EQ(Finder()->GetCandidates().size(), 1u) << "one group";
    EXPECT_EQ(Finder()->GetBudgetStops(), 1);
    EXPECT_GE(Finder()->GetCandidates().front().length, 20);
    EXPECT_TRUE(m_field->GetChain().empty());
}

// The bound never cuts a search short on the game's own levels, filled as they are played.
TEST_F(MoveIndicatorTest, RealLevelsStayWithinTheBound) {
    for (int level = 0; level < Levels()->GetUsableCount(); ++level) {
        Levels()->Select(level);
        if (Levels()->GetRecord().GetBonusKind() != 0) {
            continue;
        }
        SCOPED_TRACE(level + 1);
        for (int seed = 1; seed <= 3; ++seed) {
            Host()->SetRandomSeed(static_cast<unsigned>(seed * 7919 + level));
            m_field = std::make_unique<CGameField>(m_scene, false, 0);
            m_field->FillFromLevel(true);
            m_field->GetMoveIndicator()->FindMoves();
            EXPECT_EQ(m_field->GetMoveIndicator()->GetBudgetStops(), 0);
        }
    }
}

} // namespace
