// The player's spells on the real board: the swap of two distinct movable chips, the shuffle's size and
// pace by strength (it ends, pays once and never moves walls), the recolour block at every cell of the
// board, the recolour lesson, cancelling with the right button, and who pays.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "game/play/board/CBoardCell.h"
#include "game/play/board/CMoveIndicator.h"
#include "game/play/records/PlayerProfile.h"
#include "tests/play/SpellFixture.h"

namespace {

using SpellsTest = SpellFixture;

std::vector<std::pair<int, int>> Walls(const std::vector<int>& cells) {
    std::vector<std::pair<int, int>> chips;
    for (int n : cells) {
        chips.push_back({n, CChip::TYPE_WALL});
    }
    return chips;
}

// Swap flow: a wall is refused as the first pick, cell 0 becomes the first pick and shows its
// particle, a second click on cell 0 changes nothing, and cell 2 completes the swap. The two chips
// trade both cells and screen positions, and the selection clears within 60 frames.
TEST_F(SpellsTest, SwapNeedsTwoDistinctMovableChips) {
    BuildPlaying(RED, Walls({5}));
    AddPanel(25);
    // The board is red, so a blue plain chip is placed in cell 2. The two picked chips then
    // differ, and each has its own pointer to follow through the exchange.
    m_field->CreateChip(Cell(2), true, 0, BLUE);
    CChip* red = Chip(0);
    CChip* blue = Chip(2);
    Select(CMagicScroll::SPELL_SWAP);
    m_drive = true;
    ClickCell(5);
    EXPECT_EQ(m_field->GetSpellFirstCell(), nullptr) << "a wall is never picked";
    ClickCell(0);
    EXPECT_EQ(m_field->GetSpellFirstCell(), Cell(0));
    EXPECT_TRUE(m_field->GetCellAnimation(Cell(0), CGameField::ANIM_PARTICLE)->IsVisible());
    ClickCell(0);
    EXPECT_FALSE(m_field->IsSpellDone()) << "the same cell again does nothing";
    // Mana still reads 25 after the repeated click, so nothing is charged before a second,
    // distinct cell is picked.
    EXPECT_EQ(m_mana->GetMana(0), 25);
    ClickCell(2);
    EXPECT_TRUE(m_field->IsSpellDone());
    EXPECT_EQ(Chip(0), blue);
    EXPECT_EQ(Chip(2), red);
    EXPECT_EQ(blue->GetX(), Cell(0)->GetX());
    EXPECT_EQ(red->GetY(), Cell(2)->GetY());
    // 25 - 15 = 10 is the swap's price, taken once the swap is done.
    EXPECT_EQ(m_mana->GetMana(0), 15);
    EXPECT_EQ(m_field->GetSpellsCast(), 1);
    // RunUntil is capped at 60 frames here. The selection must clear in that time, not merely at
    // some later point.
    ASSERT_TRUE(RunUntil([&] { return m_scroll->GetSelected() == -1; }, 60)) << "ends 0.3 s later";
    EXPECT_FALSE(m_field->GetCellAnimation(Cell(0), CGameField::ANIM_PARTICLE)->IsVisible());
    EXPECT_EQ(m_field->GetSpellFirstCell(), nullptr);
    EXPECT_TRUE(m_field->GetChain().empty());
}

// Each row sets a level, which sets the shuffle's strength. The row gives how many cells the
// shuffle takes and the spell timer's step: level 1 takes 50 cells at 0.3 s, level 13 takes 70 at
// 0.18 s, and level 33 takes every movable chip at 0.1 s.
TEST_F(SpellsTest, ShuffleSizeAndPaceByStrengthEndsAndNeverMovesWalls) {
    const std::vector<int> wallCells = {3, 30, 60, 77, 99};
    struct Row {
        int level;        // sets the shuffle's strength
        std::size_t kept; // cells the shuffle takes (0: every movable chip)
        float pace;
    } rows[] = {{1, 50, 0.3f}, {13, 70, 0.18f}, {33, 0, 0.1f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        CGameProcess::SetCurrentLevel(row.level);
        BuildPlaying(RED, Walls(wallCells));
        std::map<int, CChip*> walls;
        for (int n : wallCells) {
            walls[n] = Chip(n);
        }
        std::size_t movable = 0;
        for (CBoardCell* cell : m_field->GetCells()) {
            movable += cell->GetChip()->GetRule(CChip::RULE_SWAP) ? 1 : 0;
        }
        // More than 70 movable chips are required, so the 70-cell row can be filled from movable
        // chips alone, with the five walls left out.
        ASSERT_GT(movable, 70u);
        AddPanel(45);
        Select(CMagicScroll::SPELL_SHUFFLE);
        m_drive = true;
        // A single frame is enough to fill the shuffle list and set the timer. The right-press
        // test shows the shuffle also pays in its first frame.
        Frame();
        // A kept value of 0 means every movable chip. With the board's count over 70, that row
        // expects the full movable count.
        std::size_t kept = row.kept != 0 ? row.kept : movable;
        EXPECT_EQ(m_field->GetShuffleList().size(), kept);
        EXPECT_NEAR(m_field->GetSpellTimer(), row.pace, 1e-4);
        std::set<CBoardCell*> taken(m_field->GetShuffleList().begin(), m_field->GetShuffleList().end());
        EXPECT_EQ(taken.size(), kept) << "each cell once";
        for (int n : wallCells) {
            EXPECT_EQ(taken.count(Cell(n)), 0u);
        }
        // An even count leaves an empty list after the last pair: the shuffle still ends.
        ASSERT_TRUE(RunUntil([&] { return m_scroll->GetSelected() == -1; }));
        // 45 - 25 = 20 is the shuffle's price. The check comes after the whole run, so a charge on
        // each step would show up as a lower balance.
        EXPECT_EQ(m_mana->GetMana(0), 25) << "paid once";
        for (auto [n, chip] : walls) {
            EXPECT_EQ(Chip(n), chip) << "wall " << n;
        }
        // Every chip ends at its own cell's x, so no chip is left partway through a move when the
        // spell ends.
        for (CBoardCell* cell : m_field->GetCells()) {
            EXPECT_EQ(cell->GetChip()->GetX(), cell->GetX());
        }
        // The panel is dropped after each row, and the next row's AddPanel builds it again.
        m_scroll.reset();
    }
}

// Every cell except 0 holds a wall, leaving a single movable chip. The shuffle still charges its
// 20 (20 → 0) and must end within 120 frames.
TEST_F(SpellsTest, ShuffleWithoutTwoMovableChipsEndsAtOnceAfterPaying) {
    std::vector<int> all;
    for (int n = 1; n < LevelRecord::CELL_COUNT; ++n) {
        all.push_back(n);
    }
    BuildPlaying(RED, Walls(all));
    AddPanel(20);
    Select(CMagicScroll::SPELL_SHUFFLE);
    ASSERT_TRUE(RunUntil([&] { return m_scroll->GetSelected() == -1; }, 120));
    EXPECT_EQ(m_mana->GetMana(0), 0);
}

// BlockAt(cell, i) gives the four cells of a recolour block. Index 0 is always the cell itself.
// When all four exist, they are distinct and each touches the next, closing into a ring. The cells
// listed in turned must get a full block. The test requires more than 80 full blocks across the
// board.
TEST_F(SpellsTest, RecolourBlockIsTwoByTwoWhereverTheBoardAllows) {
    BuildPlaying(RED);
    // The cells where the plain choice of directions would leave the board turn the block instead.
    const std::set<int> turned = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 19, 26, 33, 39, 44, 48, 51, 53};
    int full = 0;
    for (CBoardCell* cell : m_field->GetCells()) {
        SCOPED_TRACE(cell->GetNumber());
        CBoardCell* block[4];
        for (int i = 0; i < 4; ++i) {
            block[i] = CGameField::BlockAt(cell, i);
        }
        EXPECT_EQ(block[0], cell);
        if (turned.count(cell->GetNumber()) != 0) {
            EXPECT_TRUE(block[1] && block[2] && block[3]) << "the table keeps the block on the board";
        }
        // A block with a missing cell is only checked for its first cell. The ring check needs all
        // four.
        if (block[1] == nullptr || block[2] == nullptr || block[3] == nullptr) {
            continue;
        }
        ++full;
        std::set<CBoardCell*> distinct(block, block + 4);
        EXPECT_EQ(distinct.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(block[i]->HasNeighbour(block[(i + 1) % 4])) << "a ring of four";
        }
    }
    EXPECT_GT(full, 80);
    // The right corner has no block of four whichever way it turns: the cells it lacks are skipped.
    EXPECT_EQ(CGameField::BlockAt(Cell(54), 1), Cell(91));
    EXPECT_EQ(CGameField::BlockAt(Cell(54), 2), nullptr);
    EXPECT_EQ(CGameField::BlockAt(nullptr, 0), nullptr);
}

// Each row recolours the block at one cell: 40 inside the board, 0, 99, and 54, whose block lacks
// cells. The row also says whether the hint character is stuck on the no-moves offer. The lesson
// flag is cleared first, so every row can show the lesson again.
TEST_F(SpellsTest, RecolourTurnsThePlainChipsOfTheBlockAndSkipsTheRest) {
    struct Row {
        int cell;
        bool lessonStuck; // the hint character is stuck on the no-moves offer
    } rows[] = {{40, false}, {0, true}, {99, false}, {54, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cell);
        Profile()->SetOneTimeFlag(PlayerProfile::FLAG_RECOLOUR_LESSON, false);
        m_scene.shown.clear();
        BuildPlaying(RED);
        // A wall is placed in block slot 1 wherever that slot exists (cell 91 for cell 54). This
        // checks that recolour skips chips that are not plain.
        CBoardCell* wall = CGameField::BlockAt(Cell(row.cell), 1);
        if (wall != nullptr) {
            m_field->CreateChip(wall, true, CChip::TYPE_WALL, -1);
        }
        AddPanel(40);
        Select(CMagicScroll::SPELL_RECOLOUR);
        // Any hint state other than stuck counts as free. 1 is used for that.
        m_scene.hintState = row.lessonStuck ? CMagicScroll::HINT_STATE_STUCK : 1;
        m_field->ChooseSpellColour(BLUE);
        // If the character is stuck, no lesson is shown, the one-time flag stays unset and the
        // tutorial step stays 0. Otherwise the lesson is shown, the flag is set and the step moves
        // to the chosen colour.
        EXPECT_EQ(m_scene.shown.empty(), row.lessonStuck);
        EXPECT_EQ(Profile()->GetOneTimeFlag(PlayerProfile::FLAG_RECOLOUR_LESSON), !row.lessonStuck);
        EXPECT_EQ(m_field->GetTutorialStep(), row.lessonStuck ? 0 : CGameField::TUTORIAL_RECOLOUR_CHOSEN);
        m_drive = true;
        ClickCell(row.cell);
        EXPECT_TRUE(m_field->IsSpellDone());
        // 40 - 10 = 30 is the recolour's price.
        EXPECT_EQ(m_mana->GetMana(0), 10);
        EXPECT_EQ(m_field->GetTutorialStep(), 0) << "the lesson ends with the recolour";
        for (int i = 0; i < 4; ++i) {
            CBoardCell* cell = CGameField::BlockAt(Cell(row.cell), i);
            // Null slots are skipped, such as those cell 54 lacks.
            if (cell == nullptr) {
                continue;
            }
            if (cell == wall) {
                EXPECT_EQ(cell->GetChip()->GetType(), CChip::TYPE_WALL);
            } else {
                EXPECT_EQ(cell->GetChip()->GetColour(), BLUE) << "block cell " << i;
            }
        }
        ASSERT_TRUE(RunUntil([&] { return m_scroll->GetSelected() == -1; }, 60));
        for (CBoardCell* cell : m_field->GetCells()) {
            // Once the spell ends, no chip is left wobbling.
            EXPECT_FALSE(cell->GetChip()->IsWobbling());
        }
        m_scroll.reset();
    }
}

// The pointer is put at (5, 5), where no cell lies. A right press then cancels each spell and
// clears its tutorial step. The shuffle has already been charged 20 on its first frame (100 → 80).
// Swap and recolour keep the full 100.
TEST_F(SpellsTest, RightPressCancelsEvenOffTheBoardAndBeforeAnyPick) {
    for (int spell : {CMagicScroll::SPELL_SWAP, CMagicScroll::SPELL_SHUFFLE, CMagicScroll::SPELL_RECOLOUR}) {
        SCOPED_TRACE(spell);
        BuildPlaying(RED);
        AddPanel(100);
        Select(spell);
        m_field->SetTutorialStep(spell == CMagicScroll::SPELL_RECOLOUR ? CGameField::TUTORIAL_RECOLOUR : 0);
        Host()->MoveMouse(5.0f, 5.0f);
        m_drive = true;
        Frame();
        ASSERT_EQ(m_field->GetCellUnderMouse(), nullptr);
        Press(RIGHT);
        EXPECT_EQ(m_scroll->GetSelected(), -1);
        EXPECT_EQ(m_field->GetTutorialStep(), 0);
        EXPECT_EQ(m_mana->GetMana(0), spell == CMagicScroll::SPELL_SHUFFLE ? 80 : 100)
            << "only the shuffle pays on its first frame";
        m_scroll.reset();
    }
}

// Each row gives a duel flag, the caster's side, a spell index and the two expected pools. Both
// pools start at 100 and 50. Outside duels, spell 0 costs 10 and spell 2 costs 30, and each cast
// is counted. In a duel, side 0 pays 20 for spell 1 from pool 0. Side 1 pays 10 from pool 1 (50 →
// 40) and leaves pool 0 at 100. No duel row adds to the spell count.
TEST_F(SpellsTest, TheCasterPays) {
    struct Row {
        bool duel;
        int side;
        int spell;
        int mana0, mana1, counted;
    } rows[] = {{false, 0, 0, 90, 50, 1}, {false, 0, 2, 70, 50, 1}, {true, 0, 1, 80, 50, 0}, {true, 1, 0, 100, 40, 0}};
    for (const Row& row : rows) {
        BuildPlaying(RED, {}, row.duel);
        AddPanel(100, 50);
        m_field->ChargeSpell(row.spell, row.side);
        EXPECT_EQ(m_mana->GetMana(0), row.mana0);
        EXPECT_EQ(m_mana->GetMana(1), row.mana1);
        EXPECT_EQ(m_field->GetSpellsCast(), row.counted) << "duels do not count spells";
        m_scroll.reset();
    }
}

// With a spell selected, a left-button drag over cells 0, 1 and 2 neither builds a chain nor
// resolves one.
TEST_F(SpellsTest, SelectedSpellBlocksChainInput) {
    BuildPlaying(RED);
    AddPanel(100);
    Select(CMagicScroll::SPELL_RECOLOUR);
    m_drive = true;
    PointAt(0);
    Frame();
    Host()->ButtonDown(LEFT);
    Frame();
    PointAt(1);
    Frame();
    PointAt(2);
    Frame();
    Host()->ButtonUp(LEFT);
    Frame();
    EXPECT_TRUE(m_field->GetChain().empty());
    EXPECT_FALSE(m_field->IsChainResolved());
}

} // namespace
