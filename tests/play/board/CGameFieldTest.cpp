// The regular board on the headless host with the real data set: the cell codes, chip creation from the
// level's chances and caps, the colour rule, chains drawn with the host's pointer, resolution with its
// rewards and blasts, the collapse along the chain's path, the refill, the spreading between turns and the
// turn flow of single games and duels.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <set>
#include <vector>

#include "engine/app/CFScreen.h"
#include "engine/gui/CFMouse.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CGameField.h"
#include "tests/play/FieldFixture.h"

namespace {

// ---- fill ----

TEST_F(GameFieldTest, CellCodesGiveTheirChips) {
    // Each row gives a cell code, the expected type, the expected colour, and whether the chip is
    // a phantom and whether the error line is logged. A colour of -2 expects a colourless chip,
    // reported as -1.
    struct Row {
        int code, type, colour; // colour -1: any of the level's colours
        bool phantom, logged;
    } rows[] = {
        {-1, 0, -1, false, false},
        {3, 0, 3, false, false},
        {6, 0, -1, false, false},
        {7, CChip::TYPE_COIN, -2, false, false},
        {15, CChip::TYPE_WOODEN_SHIELD, -1, false, false},
        {16, CChip::TYPE_METAL_SHIELD, -1, false, false},
        {17, CChip::TYPE_HORN, -2, false, false},
        {18, CChip::TYPE_WALL, -2, false, false},
        {31, CChip::TYPE_FREEZER, -1, false, false},
        {34, CChip::TYPE_FREEZER, 2, false, false},
        {63, 0, -1, true, false},
        {65, 0, 1, true, false},
        // No row of the code table, or a colour beyond the sixth: a random chip and the line.
        {19, 0, -1, false, true},
        {30, 0, -1, false, true},
        {-7, 0, -1, false, true},
        {40, CChip::TYPE_FREEZER, -1, false, true},
        {90, 0, -1, true, true},
    };
    // Codes are written to cells 0, 1, 2 and on in row order, so row i is checked against cell i.
    int n = 0;
    for (const Row& row : rows) {
        m_record.SetCellCode(n++, row.code);
    }
    Build();
    m_field->FillFromLevel(true);
    n = 0;
    int phantoms = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        CChip* chip = Chip(n);
        ASSERT_NE(chip, nullptr);
        EXPECT_EQ(chip->GetType(), row.type);
        if (row.colour == -2) {
            EXPECT_EQ(chip->GetColour(), -1);
        } else if (row.colour >= 0) {
            EXPECT_EQ(chip->GetColour(), row.colour);
        } else {
            EXPECT_GE(chip->GetColour(), 0);
            EXPECT_LT(chip->GetColour(), m_field->GetColourCount());
        }
        EXPECT_EQ(chip->IsPhantom(), row.phantom);
        phantoms += row.phantom ? 1 : 0;
        char line[64];
        // The exact error line is built from the code and the cell number. Logged rows expect it
        // once, and the other rows never.
        std::snprintf(line, sizeof(line), "[E] Wrong chip code [%d] in cell [%d]", row.code, n);
        EXPECT_EQ(CountLog(line), row.logged ? 1 : 0);
        ++n;
    }
    for (CBoardCell* cell : m_field->GetCells()) {
        EXPECT_NE(cell->GetChip(), nullptr) << "every cell has a chip";
    }
    // Chips made from codes are counted like any others, so the caps see them.
    EXPECT_EQ(m_field->GetCounter(CGameField::COUNT_PHANTOM), phantoms);
    // Codes 15 and 16 give one wooden and one metal shield. Codes 31, 34 and 40 each give a
    // freezer, so three count as spreading. The phantom rows, 63, 65 and 90, give the phantom
    // count of 3.
    EXPECT_EQ(m_field->GetCounter(CGameField::COUNT_WOODEN_SHIELD), 1);
    EXPECT_EQ(m_field->GetCounter(CGameField::COUNT_METAL_SHIELD), 1);
    EXPECT_EQ(m_field->GetCounter(CGameField::COUNT_SPREADING_FREEZER), 3);
}

// Each row feeds three numbers: r, then the phantom draw, then the colour. Chances lay out ranges
// in order, wooden, then metal, then roller. With chances 10 and 5: wooden holds [0, 10] and metal
// [10, 15], and the shared 10 goes to wooden. The roller's [15, 15] is already metal's, so r = 16
// or 99 gives a plain chip. A wooden chance of 0 still holds r = 0, unless its cap is 0.
TEST_F(GameFieldTest, CreateChipDrawsItemsFromChancesWithinCaps) {
    struct Row {
        int wooden, metal, roller; // chances
        int capWooden, capMetal;
        std::vector<int> numbers; // r, then the phantom draw, then the colour
        int type;
    } rows[] = {
        {0, 0, 0, 1, 1, {0, 99, 0}, CChip::TYPE_WOODEN_SHIELD},   // [0, 0] holds 0
        {0, 0, 0, 0, 0, {0, 99, 0}, 0},                           // ... but the cap is 0
        {10, 5, 0, 5, 5, {10, 99, 0}, CChip::TYPE_WOODEN_SHIELD}, // the shared boundary: the earlier kind
        {10, 5, 0, 5, 5, {11, 99, 0}, CChip::TYPE_METAL_SHIELD},
        {10, 5, 0, 5, 5, {15, 99, 0}, CChip::TYPE_METAL_SHIELD},
        {10, 5, 0, 5, 5, {16, 99, 0}, 0}, // roller [15, 15] lost to the metal shield; nothing holds 16
        {10, 5, 0, 5, 5, {99, 99, 0}, 0},
    };
    for (const Row& row : rows) {
        m_record.SetWoodenShieldChance(row.wooden);
        m_record.SetMetalShieldChance(row.metal);
        m_record.SetRollerChance(row.roller);
        m_record.SetWoodenShieldCap(row.capWooden);
        m_record.SetMetalShieldCap(row.capMetal);
        m_record.SetRollerCap(5);
        m_record.SetPhantomChance(0);
        m_record.SetPhantomCap(0);
        Build();
        m_numbers.assign(row.numbers.begin(), row.numbers.end());
        // With false and -1, -1, the chip's type and colour are drawn from the fed numbers.
        m_field->CreateChip(Cell(0), false, -1, -1);
        EXPECT_EQ(Chip(0)->GetType(), row.type) << "r " << row.numbers[0];
        // The field is dropped after each row, so item counters start again from zero.
        m_field.reset();
    }
}

// Each of five rounds replaces every cell's chip at a 50 % chance. Each round must end with
// exactly 3 shields and 2 phantoms, matching the counters. If replaced chips were not taken off
// the counts, later rounds would hit the caps early and come out lower.
TEST_F(GameFieldTest, CapsHoldOverManyChipsAndRemovals) {
    m_record.SetWoodenShieldChance(50);
    m_record.SetWoodenShieldCap(3);
    m_record.SetPhantomChance(50);
    m_record.SetPhantomCap(2);
    Build();
    // Clearing the random source makes creation use the host's own numbers instead of m_numbers.
    m_field->SetRandomSource(nullptr); // the host's own numbers
    for (int round = 0; round < 5; ++round) {
        for (CBoardCell* cell : m_field->GetCells()) {
            m_field->CreateChip(cell, false, -1, -1);
        }
        int shields = 0;
        int phantoms = 0;
        for (CBoardCell* cell : m_field->GetCells()) {
            shields += cell->GetChip()->GetType() == CChip::TYPE_WOODEN_SHIELD ? 1 : 0;
            phantoms += cell->GetChip()->IsPhantom() ? 1 : 0;
        }
        EXPECT_EQ(shields, 3);
        EXPECT_EQ(phantoms, 2);
        EXPECT_EQ(m_field->GetCounter(CGameField::COUNT_WOODEN_SHIELD), shields);
        EXPECT_EQ(m_field->GetCounter(CGameField::COUNT_PHANTOM), phantoms);
    }
}

// A duel board makes no phantom by chance, even at a 99 % chance with a cap of 50. The first
// fill's cell-0 phantom is overwritten when every cell is recreated, so the count is 0. A second
// build shows code 63 alone still makes a phantom.
TEST_F(GameFieldTest, DuelsMakeNoPhantomsByChance) {
    m_record.SetPhantomChance(99);
    m_record.SetPhantomCap(50);
    m_record.SetCellCode(0, 63);
    Build(true);
    m_field->FillFromLevel(true);
    for (CBoardCell* cell : m_field->GetCells()) {
        m_field->CreateChip(cell, false, -1, -1);
    }
    int phantoms = 0;
    for (CBoardCell* cell : m_field->GetCells()) {
        phantoms += cell->GetChip()->IsPhantom() ? 1 : 0;
    }
    EXPECT_EQ(phantoms, 0);
    // A code still makes one.
    Build(true);
    m_field->FillFromLevel(true);
    EXPECT_TRUE(Chip(0)->IsPhantom());
}

// ---- the colour rule ----

TEST_F(GameFieldTest, ColourRule) {
    // Plain chips are written by colour. Items are written as minus their type, so they never
    // clash with colours 0 and up.
    constexpr int R = 0, B = 1, STAR = -CChip::TYPE_STAR, COIN = -CChip::TYPE_COIN;
    struct Row {
        std::vector<int> chips; // colours, or minus an item type
        int accepted;
        std::vector<int> colours;
    } rows[] = {
        {{R, R, STAR, B}, 4, {R, B}}, {{R, R, B}, 2, {R}},         {{R, STAR, COIN, B, B}, 5, {R, B}},
        {{R, COIN, B}, 2, {R}},       {{STAR, COIN, STAR}, 3, {}}, {{COIN, R, R}, 3, {R}},
    };
    for (const Row& row : rows) {
        BuildPlaying(R);
        // Cells 0..9 are neighbours in a row along the board's bottom-left edge.
        for (std::size_t i = 0; i < row.chips.size(); ++i) {
            int c = row.chips[i];
            // A negative entry becomes that item type with colour -1. Any other entry becomes a
            // plain chip (type 0) of that colour.
            m_field->CreateChip(Cell(static_cast<int>(i)), true, c < 0 ? -c : 0, c < 0 ? -1 : c);
        }
        int accepted = 0;
        for (std::size_t i = 0; i < row.chips.size(); ++i) {
            // Counting stops at the first refused cell, so accepted is the length of the accepted
            // prefix.
            if (!m_field->TryAddToChain(Cell(static_cast<int>(i)), true)) {
                break;
            }
            ++accepted;
        }
        EXPECT_EQ(accepted, row.accepted);
        EXPECT_EQ(m_field->GetChainColours(), row.colours);
        m_field.reset();
    }
}

// Cell 1 holds an explode item, so adding the match line at cell 3 is refused as a second active
// item. Calling TryAddToChain on cell 1 with false cuts the chain back to {0, 1} and takes cell 2
// out of it.
TEST_F(GameFieldTest, OneActiveItemPerChainAndStepBackShortens) {
    BuildPlaying(RED, {{1, CChip::TYPE_EXPLODE}, {3, CChip::TYPE_MATCH_LINE}});
    Chain({0, 1, 2});
    EXPECT_FALSE(m_field->TryAddToChain(Cell(3), true)) << "a second active item";
    m_field->TryAddToChain(Cell(1), false);
    EXPECT_EQ(m_field->GetChain(), (std::vector<CBoardCell*>{Cell(0), Cell(1)}));
    EXPECT_FALSE(Cell(2)->IsInChain());
}

// ---- pointer input ----

TEST_F(GameFieldTest, DragReleasedOverAnotherCellResolves) {
    // A drag goes press on 0, move over 1 and 2, then release. It builds a chain of three, with
    // the arrow on the start and the selection on the end. On release the chain resolves and play
    // moves to collapse.
    BuildPlaying(RED);
    m_drive = true;
    PointAt(0);
    Frame();
    Host()->ButtonDown(1);
    Frame();
    PointAt(1);
    Frame();
    PointAt(2);
    Frame();
    EXPECT_EQ(m_field->GetChain().size(), 3u);
    EXPECT_TRUE(m_field->GetCellAnimation(Cell(0), CGameField::ANIM_ARROW)->IsVisible());
    EXPECT_TRUE(m_field->GetCellAnimation(Cell(2), CGameField::ANIM_SELECTED)->IsVisible());
    Host()->ButtonUp(1);
    Frame();
    EXPECT_TRUE(m_field->IsChainResolved());
    EXPECT_EQ(m_field->GetState(), CGameField::STATE_COLLAPSE);
    EXPECT_FALSE(m_field->GetCellAnimation(Cell(2), CGameField::ANIM_SELECTED)->IsVisible());
    // The resolved chain's colour stays for the score keeper's combo until a new chain starts.
    EXPECT_TRUE(m_field->GetChain().empty());
    EXPECT_EQ(m_field->ChainColour(), RED);
}

TEST_F(GameFieldTest, ClickBuiltChainWaitsForASecondClickOnItsEnd) {
    BuildPlaying(RED);
    m_drive = true;
    // Each click takes three frames: point, press, release.
    auto click = [this](int n) {
        PointAt(n);
        Frame();
        Host()->ButtonDown(1);
        Frame();
        Host()->ButtonUp(1);
        Frame();
    };
    click(0);
    click(1);
    click(2);
    EXPECT_EQ(m_field->GetChain().size(), 3u);
    // Three clicks build a chain of three but stay in play. Only a fourth click on the chain's end
    // resolves it.
    EXPECT_EQ(m_field->GetState(), CLevelBase::STATE_PLAY) << "one click on the end only extends";
    click(2);
    EXPECT_TRUE(m_field->IsChainResolved());
}

TEST_F(GameFieldTest, ReleaseOutsideTheBoardResolvesAShortChainNever) {
    BuildPlaying(RED);
    m_drive = true;
    PointAt(0);
    Frame();
    Host()->ButtonDown(1);
    Frame();
    PointAt(1);
    Frame();
    // (10, 10) is off the board. A two-cell chain released there stays unresolved and keeps both
    // cells.
    Host()->MoveMouse(10, 10);
    Frame();
    Host()->ButtonUp(1);
    Frame();
    EXPECT_FALSE(m_field->IsChainResolved()) << "two cells";
    EXPECT_EQ(m_field->GetChain().size(), 2u);
    // A third cell by click, then a release outside the board.
    PointAt(2);
    Frame();
    Host()->ButtonDown(1);
    Frame();
    Host()->MoveMouse(10, 10);
    Frame();
    Host()->ButtonUp(1);
    Frame();
    EXPECT_TRUE(m_field->IsChainResolved());
    // The right button drops a chain.
    RunToPlay();
    Chain({0, 1});
    // Button 2, the right button, drops the chain in a single frame.
    Host()->ButtonDown(2);
    Frame();
    EXPECT_TRUE(m_field->GetChain().empty());
}

// ---- resolution ----

TEST_F(GameFieldTest, RewardsByLengthWithCaps) {
    // Each row gives a chain length, the coin draw, four caps and the expected reward in the end
    // cell. Length 4 gives none. Length 5 gives a star on draw 1, and a coin on draw 0 or when
    // stars are capped. Lengths 6, 8 and 10 give explode, match line and runeweave. When that
    // reward is capped, the row gets a star or a coin; for example, length 7 with stars and
    // explodes both capped gets a coin.
    struct Row {
        int length, coin, starCap, explodeCap, lineCap, colourCap;
        int reward; // -1 none
    } rows[] = {
        {4, 1, 5, 5, 5, 5, -1},
        {5, 1, 5, 5, 5, 5, CChip::TYPE_STAR},
        {5, 0, 5, 5, 5, 5, CChip::TYPE_COIN},
        {5, 1, 0, 5, 5, 5, CChip::TYPE_COIN},
        {6, 1, 5, 5, 5, 5, CChip::TYPE_EXPLODE},
        {6, 1, 5, 0, 5, 5, CChip::TYPE_STAR},
        {7, 0, 0, 5, 5, 5, CChip::TYPE_EXPLODE},
        {7, 0, 0, 0, 5, 5, CChip::TYPE_COIN},
        {8, 0, 5, 5, 5, 5, CChip::TYPE_MATCH_LINE},
        {9, 0, 5, 5, 0, 5, CChip::TYPE_COIN},
        {10, 0, 5, 5, 5, 5, CChip::TYPE_RUNEWEAVE},
        {10, 0, 5, 5, 5, 0, CChip::TYPE_COIN},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.length);
        m_record.SetStarCap(row.starCap);
        m_record.SetExplodeCap(row.explodeCap);
        m_record.SetLineCap(row.lineCap);
        m_record.SetColourClearCap(row.colourCap);
        BuildPlaying(RED);
        std::vector<int> cells;
        for (int i = 0; i < row.length; ++i) {
            cells.push_back(i);
        }
        Chain(cells);
        // This one number is the coin draw for the rows that reach it.
        m_numbers = {row.coin};
        m_field->ResolveReleasedChain();
        CChip* end = Chip(row.length - 1);
        if (row.reward < 0) {
            EXPECT_EQ(end, nullptr);
        } else {
            ASSERT_NE(end, nullptr) << "the reward stays where the chain ended";
            EXPECT_EQ(end->GetType(), row.reward);
            // The reward stays in the end cell, so the flow path stops one cell short, at length −
            // 2.
            EXPECT_EQ(m_field->GetFlowPath().back(), Cell(row.length - 2));
        }
        m_field.reset();
    }
}

// A red chain on cells 5, 6 and 7 of a blue board becomes a flow path from cell 0 to cell 7. The
// five chips behind the chain move along by three. For example, the chip from cell 0 ends in cell
// 3, and the one from cell 4 ends in cell 7.
TEST_F(GameFieldTest, CollapseSlidesTheChipsBehindAlongTheChainsPath) {
    BuildPlaying(BLUE);
    for (int n : {5, 6, 7}) {
        m_field->CreateChip(Cell(n), true, 0, RED);
    }
    std::vector<CChip*> behind;
    for (int n = 0; n < 5; ++n) {
        behind.push_back(Chip(n));
    }
    Chain({5, 6, 7});
    m_field->ResolveReleasedChain();
    std::vector<CBoardCell*> expected;
    for (int n = 0; n <= 7; ++n) {
        expected.push_back(Cell(n));
    }
    EXPECT_EQ(m_field->GetFlowPath(), expected) << "the chain extended back to the board's edge";
    RunToPlay();
    EXPECT_EQ(m_field->GetState(), CLevelBase::STATE_PLAY);
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(Chip(n + 3), behind[static_cast<std::size_t>(n)]) << "chip of cell " << n;
    }
    for (CBoardCell* cell : m_field->GetCells()) {
        ASSERT_NE(cell->GetChip(), nullptr);
        EXPECT_TRUE(cell->IsVisible());
    }
    EXPECT_TRUE(m_field->GetMovingChips().empty());
}

// Freezers at 3 and 4 inside a chain of five are hit and become plain chips, not removed. The coin
// for five lands on cell 2, the last cell of the chain that is not a freezer. The spreading count
// falls to 0.
TEST_F(GameFieldTest, FreezersInAChainAreHitAndStopTheFlow) {
    BuildPlaying(RED);
    for (int n : {3, 4}) {
        m_field->CreateChip(Cell(n), true, CChip::TYPE_FREEZER, RED);
    }
    Chain({0, 1, 2, 3, 4});
    m_numbers = {0}; // a coin for five
    m_field->ResolveReleasedChain();
    EXPECT_EQ(Chip(3)->GetType(), 0) << "hit, not removed";
    EXPECT_EQ(Chip(4)->GetType(), 0);
    EXPECT_EQ(Chip(2)->GetType(), CChip::TYPE_COIN) << "the reward skips the trailing freezers";
    EXPECT_EQ(m_field->GetCounter(CGameField::COUNT_SPREADING_FREEZER), 0);
}

// An explode item at corner cell 0 empties the chain and the centre's neighbours, 1 and 10. Wall
// 11 is left standing. The explode count falls to 0, and the chain colour is -1, so no combo.
// After the refill, every cell except the wall holds a plain chip.
TEST_F(GameFieldTest, ExplosionAtACornerSparesWalls) {
    BuildPlaying(RED, {{0, CChip::TYPE_EXPLODE}, {11, CChip::TYPE_WALL}});
    Chain({0, 1, 2});
    m_field->ResolveReleasedChain();
    EXPECT_EQ(m_field->GetState(), CGameField::STATE_REFILL);
    std::set<int> emptied;
    for (CBoardCell* cell : m_field->GetCells()) {
        if (cell->GetChip() == nullptr) {
            emptied.insert(cell->GetNumber());
        }
    }
    // The centre's neighbours (1 and 10) and the chain; 11 closes the ring but is a wall.
    EXPECT_EQ(emptied, (std::set<int>{0, 1, 2, 10}));
    EXPECT_EQ(m_field->GetCounter(CGameField::COUNT_EXPLODE), 0);
    EXPECT_EQ(m_field->ChainColour(), -1) << "a blast never counts as a combo";
    RunToPlay();
    for (CBoardCell* cell : m_field->GetCells()) {
        ASSERT_NE(cell->GetChip(), nullptr);
        EXPECT_TRUE(cell->GetChip()->GetType() == 0 || cell->GetNumber() == 11) << "refill chips are no items";
    }
}

// A match line on cell 0 clears cells 1 to 9, including the metal shield at 7, whose count falls
// to 0. Only wall 5 keeps its chip.
TEST_F(GameFieldTest, LineRaysPassThroughWallsAndMetalShieldsEndTheirHits) {
    BuildPlaying(RED, {{0, CChip::TYPE_MATCH_LINE}, {5, CChip::TYPE_WALL}, {7, CChip::TYPE_METAL_SHIELD}});
    Chain({0, 10, 11});
    m_field->ResolveReleasedChain();
    for (int n = 1; n <= 9; ++n) {
        EXPECT_EQ(Chip(n) == nullptr, n != 5) << "cell " << n;
    }
    EXPECT_EQ(m_field->GetCounter(CGameField::COUNT_METAL_SHIELD), 0);
}

// ---- spreading and turns ----

TEST_F(GameFieldTest, SpreadingEveryPeriodAndNeverInDuels) {
    // With a spread period of 2 and a freezer at cell 0, the second turn of a single game adds one
    // light freezer, and the third hardens it, making two spreading freezers. A duel takes two
    // state changes per round, because the computer's turn passes back. It never spreads, so its
    // count stays at the one freezer placed.
    m_record.SetSpreadPeriod(2);
    m_record.SetSpreadingFreezerCap(5);
    for (bool duel : {false, true}) {
        SCOPED_TRACE(duel);
        BuildPlaying(RED, {{0, CChip::TYPE_FREEZER}}, duel);
        auto frozen = [this] {
            int count = 0;
            for (CBoardCell* cell : m_field->GetCells()) {
                count += cell->GetChip()->GetType() == CChip::TYPE_FREEZER_LIGHT ? 1 : 0;
            }
            return count;
        };
        // BuildPlaying entered the first turn (spread counter 1); the second turn spreads.
        EXPECT_EQ(frozen(), 0);
        // Each entry into STATE_PLAY is a new turn and advances the spread counter.
        m_field->SetState(CLevelBase::STATE_PLAY);
        if (duel) {
            m_field->SetState(CLevelBase::STATE_PLAY); // the computer's turn passes back
        }
        EXPECT_EQ(frozen(), duel ? 0 : 1);
        m_field->SetState(CLevelBase::STATE_PLAY);
        EXPECT_EQ(m_field->GetCounter(CGameField::COUNT_SPREADING_FREEZER), duel ? 1 : 2) << "light ice hardens";
        m_field.reset();
    }
}

// Every cell holds a wall, so no plain chip can freeze. Entering the turn resets the turn counter
// to 0 and adds no freezer, instead of drawing cells without end.
TEST_F(GameFieldTest, NewFreezerDrawGivesUpWithoutPlainChips) {
    m_record.SetSpreadingFreezerCap(5);
    BuildPlaying(RED);
    for (CBoardCell* cell : m_field->GetCells()) {
        m_field->CreateChip(cell, true, CChip::TYPE_WALL, -1);
    }
    m_field->SetTurnCounters(9, 0);
    m_field->SetState(CLevelBase::STATE_PLAY); // would draw cells for ever
    EXPECT_EQ(m_field->GetTurnCounter(), 0);
    EXPECT_EQ(m_field->GetCounter(CGameField::COUNT_SPREADING_FREEZER), 0);
}

// A fresh single level passes through states 12, 1, 2 and 3 to play (4) within 900 frames. It ends
// with every cell visible and filled.
TEST_F(GameFieldTest, SingleLevelStatesFromTheHintCharacterToPlay) {
    Build();
    m_drive = true;
    std::vector<int> states{m_field->GetState()};
    for (int i = 0; i < 900 && m_field->GetState() != CLevelBase::STATE_PLAY; ++i) {
        Frame();
        if (m_field->GetState() != states.back()) {
            states.push_back(m_field->GetState());
        }
    }
    EXPECT_EQ(states, (std::vector<int>{12, 1, 2, 3, 4}));
    for (CBoardCell* cell : m_field->GetCells()) {
        EXPECT_TRUE(cell->IsVisible());
        EXPECT_NE(cell->GetChip(), nullptr);
    }
}

// In a duel the player moves first. After the player's chain resolves, the board goes 6, 5, 6, 4:
// the computer's chain collapses too, and the turn comes back to side 0. The 6000-frame cap leaves
// room for the computer's delays.
TEST_F(GameFieldTest, DuelHandsTheTurnToTheComputerAfterThePlayersChain) {
    BuildPlaying(RED, {}, true);
    EXPECT_EQ(m_field->GetSide(), 0) << "the player moves first";
    EXPECT_EQ(CountLog("[W] Board: no window \"Duel_Before_2\""), 0) << "the duel's window exists";
    Chain({0, 1, 2});
    m_field->ResolveReleasedChain();
    std::vector<int> states{m_field->GetState()};
    m_drive = true;
    for (int i = 0; i < 6000 && states.size() < 4; ++i) {
        Frame();
        if (m_field->GetState() != states.back()) {
            states.push_back(m_field->GetState());
        }
    }
    // The computer draws a chain of its own (its chain slides too) before the player's turn comes back.
    EXPECT_EQ(states, (std::vector<int>{6, 5, 6, 4}));
    EXPECT_EQ(m_field->GetSide(), 0);
}

} // namespace
