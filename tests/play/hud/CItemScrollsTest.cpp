// The item-scroll panel: goals counted down to exactly 0 with one "goal met" sound, over-collection,
// colours without a goal (or with a goal of 0) left alone, the progress bars, texts, and the hit test.
#include <gtest/gtest.h>

#include <cstring>

#include "game/play/hud/CItemScrolls.h"
#include "tests/play/PlayFixture.h"

namespace {

class ItemScrollsTest : public PanelsFixture {
protected:
    // Plays a level record with these goals.
    void UseGoals(const int* goals) {
        LevelRecord record = Levels()->GetRecord();
        record.SetStage(0);
        for (int colour = 0; colour < LevelRecord::COLOUR_COUNT; ++colour) {
            record.SetGoal(colour, goals[colour]);
        }
        Levels()->SelectRecord(record);
    }
};

TEST_F(ItemScrollsTest, GoalsCountDownToZeroWithOneSound) {
    const int goals[6] = {2, 3, 0, -1, 1, -1};
    UseGoals(goals);
    CItemScrolls scrolls(m_scene, false);
    EXPECT_EQ(scrolls.TotalRemaining(0), 6);
    EXPECT_FALSE(scrolls.AllDone(0));

    EXPECT_FALSE(scrolls.Collected(0, 0));
    EXPECT_TRUE(scrolls.Collected(0, 0));
    EXPECT_FALSE(scrolls.Collected(0, 0)); // more than the goal: stays 0, no second sound
    EXPECT_EQ(scrolls.GetRemaining(0, 0), 0);
    EXPECT_EQ(CountSound(CItemScrolls::SOUND_GOAL_MET), 1);
    EXPECT_EQ(scrolls.GetIcon(0, 0)->GetCurrentFrame(), 2);
    // The first goal met brings the one-time notice, later ones the count of colours left.
    EXPECT_EQ(m_scene.queued, std::vector<int>({19}));
    EXPECT_TRUE(Profile()->GetOneTimeFlag(PlayerProfile::FLAG_ITEM_SCROLL_NOTICE));

    // Colours without a goal and a goal of 0 are left alone: never met again, never a sound.
    for (int colour : {2, 3, 5}) {
        EXPECT_FALSE(scrolls.Collected(colour, 0)) << colour;
        EXPECT_EQ(scrolls.GetRemaining(colour, 0), goals[colour]) << colour;
    }
    EXPECT_EQ(CountSound(CItemScrolls::SOUND_GOAL_MET), 1);
    EXPECT_TRUE(scrolls.GetIcon(2, 0)->IsVisible());
    EXPECT_FALSE(scrolls.GetIcon(3, 0)->IsVisible());

    // Progress: 1 of 3 shown as a third of the bar.
    EXPECT_FALSE(scrolls.Collected(1, 0));
    CFAnimation* bar = scrolls.GetProgress(1);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetCurrentFrame(), static_cast<int>(bar->GetFrameCount() / 100.0f * (100.0f / 3.0f)));

    EXPECT_TRUE(scrolls.Collected(4, 0));
    EXPECT_EQ(m_scene.queued, std::vector<int>({19, 13})); // one colour (1) still has chips
    scrolls.Collected(1, 0);
    EXPECT_TRUE(scrolls.Collected(1, 0));
    EXPECT_TRUE(scrolls.AllDone(0));
    EXPECT_EQ(CountSound(CItemScrolls::SOUND_GOAL_MET), 3);

    scrolls.Update(0.0f);
    EXPECT_EQ(Text("item_scroll_text_1"), "0");
    EXPECT_EQ(Text("item_scroll_text_3"), "0");
    EXPECT_EQ(Text("item_scroll_text_4"), "");
    EXPECT_EQ(CountLog("[E]"), 0);
}

TEST_F(ItemScrollsTest, HitTestStopsAtTheFirstColourWithoutAGoal) {
    const int goals[6] = {5, -1, 5, 5, 5, 5};
    UseGoals(goals);
    CItemScrolls scrolls(m_scene, false);
    scrolls.Update(0.0f);
    CFAnimation::Rect first = scrolls.GetIcon(0, 0)->GetObjectRect(0, 1);
    ASSERT_GT(first.width, 0);
    EXPECT_EQ(scrolls.HitTest(static_cast<float>(first.x), static_cast<float>(first.y), 0), 0);
    EXPECT_EQ(scrolls.HitTest(static_cast<float>(first.x + first.width), static_cast<float>(first.y + first.height), 0),
              0);
    EXPECT_EQ(scrolls.HitTest(static_cast<float>(first.x - 1), static_cast<float>(first.y), 0), -1);
    CFAnimation::Rect third = scrolls.GetIcon(2, 0)->GetObjectRect(0, 1);
    EXPECT_EQ(scrolls.HitTest(static_cast<float>(third.x + 2), static_cast<float>(third.y + 2), 0), -1);

    // The duel side counts on its own.
    EXPECT_TRUE(scrolls.GetIcon(0, 1) != nullptr);
    scrolls.Collected(0, 1);
    EXPECT_EQ(scrolls.GetRemaining(0, 1), 4);
    EXPECT_EQ(scrolls.GetRemaining(0, 0), 5);
}

// Only the shown scroll draws its icons and bars: the hidden one (the duel's in a single game, the
// single game's in a duel) lies at the same place and would stand over it.
TEST_F(ItemScrollsTest, OnlyTheShownScrollShowsItsIconsAndBars) {
    const int goals[6] = {5, 4, -1, 3, -1, -1};
    UseGoals(goals);
    for (bool duel : {false, true}) {
        CItemScrolls scrolls(m_scene, duel);
        const int shown = duel ? 1 : 0;
        for (int colour : {0, 1, 3}) {
            EXPECT_TRUE(scrolls.GetIcon(colour, shown)->IsVisible()) << "duel " << duel << ", colour " << colour;
            EXPECT_FALSE(scrolls.GetIcon(colour, 1 - shown)->IsVisible()) << "duel " << duel << ", colour " << colour;
            EXPECT_EQ(scrolls.GetProgress(colour)->IsVisible(), !duel) << "duel " << duel << ", colour " << colour;
        }
        EXPECT_FALSE(scrolls.GetIcon(2, shown)->IsVisible()) << "no goal, no icon";
    }
}

} // namespace
