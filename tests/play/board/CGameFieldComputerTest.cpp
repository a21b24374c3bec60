// The duel's computer opponent on the real board with scripted numbers: its choice by strength, the
// chain built one cell per arrival of its pointer, the swap search (colourless chips included; spread
// over frames it finds what the whole search finds), the swap spell paid from its own mana, the loss when
// it has no move, and a chain that cannot be built in full.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <set>
#include <vector>

#include "game/play/board/CBoardCell.h"
#include "game/play/board/CDuelOpponent.h"
#include "game/play/board/CMoveIndicator.h"
#include "tests/play/SpellFixture.h"

namespace {

class ComputerTest : public SpellFixture {
protected:
    // A duel board of walls but for the listed chips (cell, type, colour), in the player's turn, with the
    // spell panel and the pointer; then the computer's turn is asked for at `strength` with `numbers`.
    void Duel(const std::vector<std::array<int, 3>>& chips, int mana1 = 0) {
        BuildPlaying(RED, {}, true);
        AddPanel(50, mana1);
        for (CBoardCell* cell : m_field->GetCells()) {
            m_field->CreateChip(cell, true, CChip::TYPE_WALL, -1);
        }
        for (const auto& [n, type, colour] : chips) {
            m_field->CreateChip(Cell(n), true, type, colour);
        }
    }
    void ComputersTurn(int strength, std::deque<int> numbers) {
        m_field->SetAiLevel(strength);
        m_numbers = std::move(numbers);
        m_field->SetState(CLevelBase::STATE_PLAY);
        ASSERT_EQ(m_field->GetState(), CGameField::STATE_COMPUTER);
    }
    // Three separate groups of three along the board's edges: red, green, blue (found in that order).
    void ThreeGroups() {
        Duel({{0, 0, RED},
              {1, 0, RED},
              {2, 0, RED},
              {54, 0, GREEN},
              {53, 0, GREEN},
              {51, 0, GREEN},
              {99, 0, BLUE},
              {98, 0, BLUE},
              {97, 0, BLUE}});
        for (auto [a, b] : {std::pair{0, 1}, {1, 2}, {54, 53}, {53, 51}, {99, 98}, {98, 97}}) {
            ASSERT_TRUE(Cell(a)->HasNeighbour(Cell(b))) << a << "-" << b;
        }
    }
};

TEST_F(ComputerTest, ChoiceByStrength) {
    struct Row {
        int strength;
        std::deque<int> numbers;
        int candidate;
        bool spell;
    } rows[] = {
        {0, {2}, 2, false}, {0, {0}, 0, false}, {1, {2}, 0, false}, // the better half of 3 is the first
        {2, {0}, 0, false}, {3, {19}, 0, true}, {3, {20}, 0, false}, {4, {69}, 0, true}, {4, {70}, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.strength);
        ThreeGroups();
        ComputersTurn(row.strength, row.numbers);
        const std::vector<MoveRecord>& candidates = m_field->GetMoveIndicator()->GetCandidates();
        ASSERT_EQ(candidates.size(), 3u);
        EXPECT_EQ(m_field->GetOpponent().GetChain(), candidates[static_cast<std::size_t>(row.candidate)].cells);
        EXPECT_EQ(m_field->GetOpponent().IsCasting(), row.spell);
        EXPECT_TRUE(m_numbers.empty()) << "one draw";
        m_scroll.reset();
    }
}

TEST_F(ComputerTest, ChainBuiltOneCellPerArrivalOfThePointer) {
    ThreeGroups();
    ComputersTurn(2, {50});
    std::vector<CBoardCell*> chosen = m_field->GetOpponent().GetChain();
    ASSERT_EQ(chosen.size(), 3u);
    std::size_t built = 0;
    int framesSinceLast = 0;
    m_drive = true;
    for (int i = 0; i < 600 && m_field->GetState() == CGameField::STATE_COMPUTER; ++i) {
        Frame();
        ++framesSinceLast;
        std::size_t now = m_field->GetChain().size();
        if (m_field->GetState() != CGameField::STATE_COMPUTER) {
            break;
        }
        if (now == built) {
            continue;
        }
        ASSERT_EQ(now, built + 1) << "one cell at a time";
        CFVector at = m_cursor->GetPos();
        EXPECT_EQ(at.x, chosen[built]->GetX());
        EXPECT_EQ(at.y, chosen[built]->GetY());
        EXPECT_GT(framesSinceLast, 1) << "the pointer travels there first";
        EXPECT_TRUE(m_field->GetCellAnimation(chosen[built], CGameField::ANIM_SELECTED)->IsVisible());
        built = now;
        framesSinceLast = 0;
    }
    EXPECT_EQ(built, 3u);
    EXPECT_EQ(m_field->GetState(), CGameField::STATE_COLLAPSE) << "released and resolved";
    EXPECT_EQ(m_field->GetOpponent().GetLongestChain(), 3);
    EXPECT_EQ(m_field->GetLongestChain(), 0) << "the player's record is not the computer's";
}

TEST_F(ComputerTest, NoMoveLosesTheDuelForTheComputer) {
    for (int mana1 : {0, 50}) {
        SCOPED_TRACE(mana1);
        Duel({{0, 0, RED}}, mana1);
        ComputersTurn(4, {0});
        EXPECT_TRUE(m_field->GetOpponent().IsOutOfMoves());
        EXPECT_TRUE(RunUntil([&] { return m_field->GetState() != CGameField::STATE_COMPUTER; }, 60));
        EXPECT_EQ(m_field->GetState(), CLevelBase::STATE_LEVEL_END);
        EXPECT_EQ(m_field->GetDuelOutcome(), CGameField::DUEL_WON_NO_MOVES);
        EXPECT_EQ(m_mana->GetMana(1), mana1) << "no swap to pay for";
        m_scroll.reset();
    }
}

TEST_F(ComputerTest, SwapSearchTriesColourlessChips) {
    // Red, red, blue and a coin elsewhere: only moving the coin next to the reds makes a chain.
    Duel({{0, 0, RED}, {1, 0, RED}, {2, 0, BLUE}, {60, CChip::TYPE_COIN, -1}});
    ASSERT_TRUE(m_field->FindSwap());
    std::set<CBoardCell*> swapped = {m_field->GetSwapCell(0), m_field->GetSwapCell(1)};
    EXPECT_EQ(swapped, (std::set<CBoardCell*>{Cell(2), Cell(60)}));
    EXPECT_GT(m_field->GetOpponent().GetBestSwapScore(), 9) << "the coin adds to the score";
    EXPECT_EQ(Chip(60)->GetType(), CChip::TYPE_COIN) << "the search puts every chip back";
    EXPECT_EQ(Chip(2)->GetColour(), BLUE);
}

TEST_F(ComputerTest, SwapSearchSpreadOverFramesFindsWhatTheWholeSearchFinds) {
    // Forty chips of three colours and a coin: many swaps to try.
    std::vector<std::array<int, 3>> chips;
    const int colours[] = {RED, GREEN, BLUE};
    for (int n = 0; n < 40; ++n) {
        chips.push_back({n, n == 17 ? CChip::TYPE_COIN : 0, n == 17 ? -1 : colours[(n * 7 / 3) % 3]});
    }
    Duel(chips);
    ASSERT_TRUE(m_field->FindSwap());
    const CBoardCell* whole[2] = {m_field->GetSwapCell(0), m_field->GetSwapCell(1)};
    const int score = m_field->GetOpponent().GetBestSwapScore();
    const std::vector<CBoardCell*> chain = m_field->GetOpponent().GetSwapChain();

    int tries = 0; // a share of one swap a call: one call per swap tried
    for (int share : {1, 5, 12}) {
        SCOPED_TRACE(share);
        m_field->GetOpponent().BeginSwapSearch();
        int calls = 1;
        for (; !m_field->GetOpponent().ContinueSwapSearch(share) && calls < 10000; ++calls) {
            for (int n = 0; n < 40; ++n) {
                ASSERT_EQ(Chip(n)->GetColour(), chips[static_cast<std::size_t>(n)][2])
                    << "every chip back between calls";
            }
        }
        tries = share == 1 ? calls : tries;
        EXPECT_EQ(calls, (tries + share - 1) / share);
        EXPECT_EQ(m_field->GetSwapCell(0), whole[0]);
        EXPECT_EQ(m_field->GetSwapCell(1), whole[1]);
        EXPECT_EQ(m_field->GetOpponent().GetBestSwapScore(), score);
        EXPECT_EQ(m_field->GetOpponent().GetSwapChain(), chain);
    }
    EXPECT_GT(tries, 12) << "the search needs several frames";
}

TEST_F(ComputerTest, SwapSpellPaidByTheComputerThenItsChain) {
    Duel({{0, 0, RED}, {1, 0, RED}, {2, 0, BLUE}, {60, 0, RED}}, 30);
    ComputersTurn(4, {0});
    ASSERT_TRUE(m_field->GetOpponent().IsCasting()) << "no chain: a swap first";
    float buttonX = 0.0f;
    float buttonY = 0.0f;
    m_scroll->GetButtonCentre(CMagicScroll::SPELL_SWAP, buttonX, buttonY);
    std::vector<CFVector> stops;
    m_drive = true;
    for (int i = 0; i < 900 && m_field->GetState() == CGameField::STATE_COMPUTER; ++i) {
        Frame();
        CFVector at = m_cursor->GetPos();
        if (m_cursor->IsDone() && (stops.empty() || stops.back().x != at.x || stops.back().y != at.y)) {
            stops.push_back(at);
        }
    }
    ASSERT_GE(stops.size(), 3u);
    EXPECT_EQ(stops[0].x, buttonX);
    EXPECT_EQ(stops[0].y, buttonY);
    EXPECT_EQ(stops[1].x, Cell(2)->GetX());
    EXPECT_EQ(stops[2].x, Cell(60)->GetX());
    EXPECT_EQ(stops[2].y, Cell(60)->GetY());
    EXPECT_EQ(m_mana->GetMana(1), 20);
    EXPECT_EQ(m_mana->GetMana(0), 50);
    EXPECT_EQ(m_field->GetState(), CGameField::STATE_COLLAPSE) << "the swap's chain was played";
    EXPECT_EQ(m_field->GetSpellsCast(), 0);
}

TEST_F(ComputerTest, ChainThatCannotBeBuiltInFullIsNotReleased) {
    ThreeGroups();
    ComputersTurn(2, {50});
    ASSERT_EQ(m_field->GetOpponent().GetChain().front(), Cell(0));
    m_field->CreateChip(Cell(1), true, CChip::TYPE_WALL, -1);
    ASSERT_TRUE(RunUntil([&] { return m_field->GetState() != CGameField::STATE_COMPUTER; }, 600));
    EXPECT_EQ(m_field->GetState(), CLevelBase::STATE_PLAY) << "the turn passes to the player";
    EXPECT_EQ(m_field->GetSide(), 0);
    EXPECT_TRUE(m_field->GetChain().empty());
    EXPECT_EQ(m_field->GetOpponent().GetLongestChain(), 0);
}

} // namespace
