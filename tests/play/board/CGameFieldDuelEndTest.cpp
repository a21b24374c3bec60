// The duel's end on the real board with the real goal scrolls and mana panel: the outcome at each of the
// computer's strengths once a side has collected all its goals, from both sides' mana and goals left
// (each mark ahead alone, both, neither, and the ties, which go to the computer); mana still flying to
// the panel when the duel ends; and the computer's swap search, which must not pass for "no move".
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/CFAnimation.h"
#include "game/play/board/CBoardMessage.h"
#include "game/play/board/CDuelOpponent.h"
#include "game/play/board/CGameField.h"
#include "game/play/hud/CItemScrolls.h"
#include "game/play/hud/CManaIndicator.h"
#include "tests/play/SpellFixture.h"

namespace {

// Goals of both sides: 3 of colour 0, 2 of colour 1, a goal of 0 and colours without a goal (neither
// adds to the sum).
constexpr int GOALS[LevelRecord::COLOUR_COUNT] = {3, 2, -1, 0, -1, -1};
constexpr int GOAL_SUM = 5;

class DuelEndTest : public SpellFixture {
protected:
    void SetUp() override {
        SpellFixture::SetUp();
        for (int colour = 0; colour < LevelRecord::COLOUR_COUNT; ++colour) {
            m_record.SetGoal(colour, GOALS[colour]);
        }
        Engine()->m_updateEvent += MakeDelegate(this, &DuelEndTest::DrivePanels);
    }
    void TearDown() override {
        m_scene.itemScrolls = nullptr;
        m_scene.mana = nullptr;
        m_scrolls.reset();
        SpellFixture::TearDown();
    }
    // The mana panel and the goal scrolls run every frame as the in-game screen runs them.
    void DrivePanels(float dt) {
        if (m_drive && m_mana != nullptr) {
            m_mana->Update(dt);
        }
        if (m_drive && m_scrolls != nullptr) {
            m_scrolls->Update(dt);
        }
    }
    // A duel at `strength` in the player's turn with both sides' mana and goal scrolls: `left0` and
    // `left1` of each side's goals still to collect (colour 0 first).
    void Duel(int strength, int mana0, int mana1, int left0, int left1) {
        m_scene.mana = nullptr;
        BuildPlaying(RED, {}, true);
        m_field->SetAiLevel(strength);
        AddPanel(mana0, mana1);
        m_scene.mana = m_mana.get();
        m_scrolls = std::make_unique<CItemScrolls>(m_scene, true);
        m_scene.itemScrolls = m_scrolls.get();
        int left[2] = {left0, left1};
        for (int side = 0; side < 2; ++side) {
            for (int colour = 0; colour < 2; ++colour) {
                while (m_scrolls->GetRemaining(colour, side) > 0 && m_scrolls->TotalRemaining(side) > left[side]) {
                    m_scrolls->Collected(colour, side);
                }
            }
            ASSERT_EQ(m_scrolls->TotalRemaining(side), left[side]);
        }
        ASSERT_EQ(m_field->GetState(), CGameField::STATE_PLAY);
    }
    // The computer's turn follows.
    void ComputersTurn(std::deque<int> numbers) {
        m_numbers = std::move(numbers);
        m_field->SetState(CLevelBase::STATE_PLAY);
        ASSERT_EQ(m_field->GetState(), CGameField::STATE_COMPUTER);
    }
    // Frames until the field has gone and the level's end window is open; its module's name.
    std::string RunToWindow() {
        EXPECT_TRUE(RunUntil([&] { return m_field->GetState() == CLevelBase::STATE_STATISTICS; }, 60 * 30));
        CBoardMessage* message = m_field->GetMessage();
        return message != nullptr ? message->GetAnimation()->GetModuleName() : std::string("<no window>");
    }

    std::unique_ptr<CItemScrolls> m_scrolls;
};

// The rule by strength, in the turn of the side whose goals are all collected (the player's own in a
// tie). Mana 40 against 30 is ahead, 30 against 30 a tie; the goals are ahead when only the player's are
// all collected. 0 won, 3 lost on mana (strength 0), 4 lost on goals (strength 2), 5 lost on either
// (strength 4).
TEST_F(DuelEndTest, OutcomeByStrengthOnceASideHasCollectedItsGoals) {
    enum Mark { AHEAD, TIE, BEHIND };
    static const char* const MARKS[] = {"ahead", "tie", "behind"};
    struct Row {
        Mark mana, goals;
        int outcome[3]; // at strength 0, 2, 4
    } rows[] = {
        {AHEAD, AHEAD, {0, 0, 0}},  {AHEAD, TIE, {0, 4, 5}},  {AHEAD, BEHIND, {0, 4, 5}},
        {TIE, AHEAD, {3, 0, 5}},    {TIE, TIE, {3, 4, 5}},    {TIE, BEHIND, {3, 4, 5}},
        {BEHIND, AHEAD, {3, 0, 5}}, {BEHIND, TIE, {3, 4, 5}}, {BEHIND, BEHIND, {3, 4, 5}},
    };
    const int strengths[3] = {0, 2, 4};
    for (const Row& row : rows) {
        for (int s = 0; s < 3; ++s) {
            SCOPED_TRACE(std::string("mana ") + MARKS[row.mana] + ", goals " + MARKS[row.goals] + ", strength " +
                         std::to_string(strengths[s]));
            const int mana0 = row.mana == AHEAD ? 40 : 30;
            const int mana1 = row.mana == BEHIND ? 40 : 30;
            // Goals ahead: the player's all collected, 2 of the computer's left; behind: the other way.
            const int left0 = row.goals == BEHIND ? 2 : 0;
            const int left1 = row.goals == AHEAD ? 2 : 0;
            Duel(strengths[s], mana0, mana1, left0, left1);
            if (row.goals == BEHIND) {
                ComputersTurn({99});
            }
            m_drive = true;
            Frame();
            EXPECT_EQ(m_field->GetState(), CLevelBase::STATE_LEVEL_END) << "the duel ended at once";
            EXPECT_EQ(m_field->GetDuelOutcome(), row.outcome[s]);
            m_drive = false;
            m_scroll.reset();
        }
    }
}

// Mana won by the last move may still be flying to the panel when the duel ends: it counts as the panel
// shows it once landed, before the window opens, so the window and the figures agree.
TEST_F(DuelEndTest, ManaInFlightCountsAsThePanelWillShowIt) {
    struct Row {
        int mana0, mana1, flying0, flying1;
        const char* window;
        const char* shown0;
        const char* shown1;
    } rows[] = {
        {30, 31, 2, 0, "Duel_levels_statistics", "32", "31"}, // ahead once it lands
        {31, 30, 0, 1, "end_duel_w3", "31", "31"},            // a tie once it lands
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.window);
        Duel(0, row.mana0, row.mana1, 0, GOAL_SUM);
        for (int side = 0; side < 2; ++side) {
            const int flying = side == 0 ? row.flying0 : row.flying1;
            if (flying > 0) {
                m_mana->Add(Cell(0)->GetX(), Cell(0)->GetY(), side, flying, true);
            }
        }
        EXPECT_EQ(RunToWindow(), row.window);
        EXPECT_TRUE(m_mana->GetFlies().empty()) << "landed before the window";
        EXPECT_EQ(Text("mana_indicator"), row.shown0);
        EXPECT_EQ(Text("mana_indicator_2"), row.shown1);
        m_drive = false;
        m_scroll.reset();
    }
}

// At strength 4 the computer may start its turn with a search for a swap, spread over frames, while its
// own goals are already all collected: the duel is lost on goals and the window says so. The swaps the
// search tries are no moves of the board's: the computer, in the middle of its search, had a chain.
TEST_F(DuelEndTest, ComputersSwapSearchIsNoLackOfMoves) {
    Duel(4, 50, 30, GOAL_SUM, 0);
    // Three reds for the computer's chain among blues: every blue is a swap to try with the first red,
    // too many for the search to finish in one frame.
    for (CBoardCell* cell : m_field->GetCells()) {
        m_field->CreateChip(cell, true, 0, cell->GetNumber() <= 2 ? RED : BLUE);
    }
    ComputersTurn({0});
    ASSERT_TRUE(m_field->GetOpponent().IsCasting()) << "a swap first";
    ASSERT_FALSE(m_field->GetMoveIndicator()->GetCandidates().empty());
    EXPECT_EQ(RunToWindow(), "end_duel_w5");
    EXPECT_EQ(m_field->GetDuelOutcome(), CGameField::DUEL_LOST_ON_EITHER);
}

} // namespace
