// The spell panel on the real data set: spell strengths by level number, the rubies and cost texts, the
// hidden third spell, input only once unrolled, and the rules that decide whether a click chooses a spell.
#include <gtest/gtest.h>

#include <string>

#include "engine/gui/CFButton.h"
#include "engine/gui/CFObjectController.h"
#include "game/play/records/PlayerProfile.h"
#include "tests/play/SpellFixture.h"

namespace {

using MagicScrollTest = SpellFixture;

// Rows sit on each side of every step, so a moved threshold fails: swap reaches 1 at level 3 and 2
// at level 23, shuffle at 13 and 33, recolour at 42 and 48, and levels 50 to 58 keep all three at
// 2.
TEST(MagicScrollLevels, SpellStrengthByLevelNumber) {
    struct Row {
        int level;
        int swap, shuffle, recolour;
    } rows[] = {{1, 0, 0, 0},  {2, 0, 0, 0},  {3, 1, 0, 0},  {12, 1, 0, 0}, {13, 1, 1, 0}, {22, 1, 1, 0},
                {23, 2, 1, 0}, {32, 2, 1, 0}, {33, 2, 2, 0}, {41, 2, 2, 0}, {42, 2, 2, 1}, {47, 2, 2, 1},
                {48, 2, 2, 2}, {50, 2, 2, 2}, {51, 2, 2, 2}, {55, 2, 2, 2}, {56, 2, 2, 2}, {58, 2, 2, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        EXPECT_EQ(CMagicScroll::SpellLevelAt(0, row.level), row.swap);
        EXPECT_EQ(CMagicScroll::SpellLevelAt(1, row.level), row.shuffle);
        EXPECT_EQ(CMagicScroll::SpellLevelAt(2, row.level), row.recolour);
    }
}

TEST_F(MagicScrollTest, RubiesCostsAndTheHiddenThirdSpell) {
    // Level 22 gives strengths 1, 1 and 0 by the table above; with the third cost also set to 0,
    // its button, ruby and cost text are expected hidden or empty.
    CGameProcess::SetCurrentLevel(22);
    m_record.SetSpellCost(2, 0);
    BuildPlaying(RED);
    CMagicScroll* scroll = AddPanel(100);
    const int expected[] = {1, 1, 0};
    for (int spell = 0; spell < CMagicScroll::SPELLS; ++spell) {
        SCOPED_TRACE(spell);
        EXPECT_EQ(scroll->GetSpellLevel(spell), expected[spell]);
        ASSERT_NE(scroll->GetRuby(spell), nullptr);
        // The ruby's frame equals the strength; the message names the effect one-based, so
        // strength 0 reads ruby_1.
        EXPECT_EQ(scroll->GetRuby(spell)->GetCurrentFrame(), expected[spell]) << "ruby_" << expected[spell] + 1;
    }
    // Texts count from 1, so mana_cost_1 belongs to spell 0; the costs 10 and 20 are the ones the
    // selection rows below test against.
    EXPECT_EQ(Text("mana_cost_1"), "10");
    EXPECT_EQ(Text("mana_cost_2"), "20");
    EXPECT_EQ(Text("mana_cost_3"), "") << "no cost beside the missing spell";
    EXPECT_FALSE(scroll->GetButton(2)->IsVisible());
    EXPECT_FALSE(scroll->GetRuby(2)->IsVisible());
    EXPECT_TRUE(scroll->GetButton(1)->IsVisible());

    // The computer's pointer aims at the buttons' centres, on the parchment left of the board.
    float x = 0.0f;
    float y = 0.0f;
    float previousY = 0.0f;
    // previousY starts at 0, so the first centre only needs y above 20; each later one must be
    // more than 20 px under the one before, and all stay within x 135..235 and above y 385.
    for (int spell = 0; spell < CMagicScroll::SPELLS; ++spell) {
        scroll->GetButtonCentre(spell, x, y);
        EXPECT_GT(x, 135.0f);
        EXPECT_LT(x, 235.0f);
        EXPECT_GT(y, previousY + 20.0f) << "one button under the other";
        EXPECT_LT(y, 385.0f);
        previousY = y;
    }

    // A click on the hidden button is not taken; one on a shown button is.
    m_drive = true;
    scroll->GetButtonCentre(2, x, y);
    // The pointer is moved and a frame run before the press, so the click falls on the hidden
    // button's centre; -1 means nothing is chosen.
    Host()->MoveMouse(x, y);
    Frame();
    Press();
    EXPECT_EQ(scroll->GetSelected(), -1);
    scroll->GetButtonCentre(1, x, y);
    Host()->MoveMouse(x, y);
    Frame();
    Press();
    EXPECT_EQ(scroll->GetSelected(), 1);
}

TEST_F(MagicScrollTest, ButtonsTakeClicksOnlyOnceUnrolled) {
    BuildPlaying(RED);
    AddPanel(100);
    CMagicScroll* scroll = m_scroll.get();
    scroll->Reset();
    EXPECT_FALSE(scroll->GetController()->IsEnabled());
    scroll->Open();
    EXPECT_TRUE(scroll->IsOpen());
    EXPECT_FALSE(scroll->IsIdle()) << "unrolling";
    float x = 0.0f;
    float y = 0.0f;
    scroll->GetButtonCentre(0, x, y);
    Host()->MoveMouse(x, y);
    m_drive = true;
    Frame();
    Press();
    EXPECT_EQ(scroll->GetSelected(), -1) << "a click while it unrolls is not delivered";
    // The pointer still rests on button 0, so once the controller is enabled, within 120 frames, a
    // press alone chooses it.
    ASSERT_TRUE(RunUntil([&] { return scroll->GetController()->IsEnabled(); }, 120));
    Press();
    EXPECT_EQ(scroll->GetSelected(), 0);
    // Closing disables the controller straight away, checked before any further frame runs.
    scroll->Close();
    EXPECT_FALSE(scroll->IsOpen());
    EXPECT_FALSE(scroll->GetController()->IsEnabled());
}

TEST_F(MagicScrollTest, SelectionRulesInOrder) {
    // Each row spoils one condition of a click that would otherwise choose the spell.
    enum Spoil { NONE, CHOSEN, TUTORIAL, NOT_PLAYERS_TURN };
    struct Row {
        const char* name;
        int spell;
        int mana;
        Spoil spoil;
        int button;
        bool chosen;
    } rows[] = {
        {"a fitting click", 1, 20, NONE, LEFT, true},
        {"right button", 1, 20, NONE, RIGHT, false},
        {"too little mana for the spell", 1, 19, NONE, LEFT, false},
        {"mana for a cheaper spell only", 0, 10, NONE, LEFT, true},
        {"a spell already chosen", 1, 100, CHOSEN, LEFT, false},
        {"a tutorial step pending", 1, 100, TUTORIAL, LEFT, false},
        {"not the player's turn", 1, 100, NOT_PLAYERS_TURN, LEFT, false},
    };
    // Each row builds a fresh board and panel with its own mana and drops the panel at the end, so
    // no selection or pin carries into the next row.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BuildPlaying(RED);
        AddPanel(row.mana);
        if (row.spoil == CHOSEN) {
            Select(0);
        } else if (row.spoil == TUTORIAL) {
            m_field->SetTutorialStep(3);
        } else if (row.spoil == NOT_PLAYERS_TURN) {
            m_field->SetState(CGameField::STATE_COLLAPSE);
        }
        int already = m_scroll->GetSelected();
        Host()->ClearSoundCalls();
        // The click event is raised directly with the row's mouse button, so the pointer's
        // position plays no part.
        m_scroll->GetButton(row.spell)->m_clickEvent.Invoke(m_scroll->GetButton(row.spell), row.button);
        EXPECT_EQ(m_scroll->GetSelected(), row.chosen ? row.spell : already);
        EXPECT_EQ(CountSound(CMagicScroll::SOUND_SELECT), row.chosen ? 1 : 0);
        // With a spell already chosen, the clicked button is expected pinned although the
        // selection stays on the earlier spell.
        EXPECT_EQ(m_scroll->GetButton(row.spell)->IsPinned(), row.chosen || already >= 0);
        m_scroll.reset();
    }
}

TEST_F(MagicScrollTest, WithoutMovesOnlyManaForTheSwapUnlocksThePanel) {
    std::vector<std::pair<int, int>> walls;
    for (int n = 0; n < LevelRecord::CELL_COUNT; ++n) {
        walls.push_back({n, CChip::TYPE_WALL});
    }
    // Every cell holds a wall, so no move is left; 9 mana is one short of the swap's cost of 10
    // and leaves the panel refusing, while 10 lets spell 0 be chosen.
    for (int mana : {9, 10}) {
        SCOPED_TRACE(mana);
        BuildPlaying(RED, walls);
        ASSERT_TRUE(m_field->GetMoveIndicator()->GetCandidates().empty());
        AddPanel(mana);
        Select(0);
        EXPECT_EQ(m_scroll->GetSelected(), mana >= 10 ? 0 : -1);
        m_scroll.reset();
    }
}

TEST_F(MagicScrollTest, RecolourNoticeOncePerPlayerAndNotWhileTheCharacterIsStuck) {
    BuildPlaying(RED);
    AddPanel(100);
    // The stuck hint state stops the notice: nothing is shown, no tutorial step starts, the
    // one-time flag stays clear for a later try, and the hint state is moved on to
    // HINT_STATE_BEFORE_END.
    m_scene.hintState = CMagicScroll::HINT_STATE_STUCK;
    Select(2);
    EXPECT_EQ(m_scroll->GetSelected(), 2);
    EXPECT_TRUE(m_scene.shown.empty()) << "the stuck character would not show it";
    EXPECT_EQ(m_field->GetTutorialStep(), 0);
    EXPECT_FALSE(Profile()->GetOneTimeFlag(PlayerProfile::FLAG_SPELL_PANEL_NOTICE)) << "kept for later";
    EXPECT_EQ(m_scene.hintState, CMagicScroll::HINT_STATE_BEFORE_END) << "the potion is not low";

    m_scroll->ClearSelection();
    // Any state other than the stuck one lets the notice through; it is shown, starts its tutorial
    // step and sets the player's flag.
    m_scene.hintState = 1;
    Select(2);
    EXPECT_EQ(m_scene.shown, (std::vector<int>{CMagicScroll::MESSAGE_RECOLOUR_NOTICE}));
    EXPECT_EQ(m_field->GetTutorialStep(), CMagicScroll::TUTORIAL_RECOLOUR_NOTICE);
    EXPECT_TRUE(Profile()->GetOneTimeFlag(PlayerProfile::FLAG_SPELL_PANEL_NOTICE));

    m_scroll->ClearSelection();
    m_field->SetTutorialStep(0);
    // With the flag already set no second notice comes, and with no tutorial step pending the hint
    // window is closed one more time.
    int closed = m_scene.closed;
    Select(2);
    EXPECT_EQ(m_scene.shown.size(), 1u) << "once per player";
    EXPECT_EQ(m_scene.closed, closed + 1) << "with no step pending the hint window closes";
}

} // namespace
