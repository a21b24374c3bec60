// The mana indicator: mana in flight does not count until it lands, SetMana drops it, the first spark of
// a flight flashes the panel, spending, the texts, and which panel shows in a duel.
#include <gtest/gtest.h>

#include "game/play/hud/CManaFly.h"
#include "game/play/hud/CManaIndicator.h"
#include "tests/play/PlayFixture.h"

namespace {

using ManaIndicatorTest = PanelsFixture;

TEST_F(ManaIndicatorTest, ManaInFlightCountsWhenItLands) {
    CManaIndicator mana(m_scene, false);
    ASSERT_NE(mana.GetIndicator(), nullptr);
    // The sparks aim at the panel's top-left corner where the background draws it (bottom left).
    CFAnimation::Rect panel = mana.GetIndicator()->GetObjectRect(0, 0);
    CFVector target(static_cast<float>(panel.x), static_cast<float>(panel.y));
    EXPECT_LT(target.x, 100.0f);
    EXPECT_GT(target.y, 500.0f);
    // Two sparks 250 px and 500 px from the panel: half a second and a second at 500 px/s.
    mana.Add(target.x + 250.0f, target.y, 0, 7, true);
    mana.Add(target.x, target.y - 500.0f, 0, 5, true);
    ASSERT_EQ(mana.GetFlies().size(), 2u);
    EXPECT_TRUE(mana.GetFlies()[0]->IsFirst());
    EXPECT_FALSE(mana.GetFlies()[1]->IsFirst());
    EXPECT_EQ(mana.GetMana(0), 0);
    EXPECT_EQ(mana.Add(0.0f, 0.0f, 0, 3, false), 3) << "at once, the flying mana not included";
    EXPECT_EQ(Text("mana_indicator"), "3");

    mana.Update(0.5f);
    EXPECT_EQ(mana.GetMana(0), 10);
    EXPECT_EQ(mana.GetFlies().size(), 1u);
    EXPECT_EQ(mana.GetFlies()[0]->GetTarget().x, target.x);
    EXPECT_EQ(mana.GetFlies()[0]->GetTarget().y, target.y);
    EXPECT_TRUE(mana.GetIndicator()->IsPlaying()) << "the first spark flashes the panel";
    EXPECT_EQ(Text("mana_indicator"), "10");
    mana.Update(0.5f);
    EXPECT_EQ(mana.GetMana(0), 15);
    EXPECT_TRUE(mana.GetFlies().empty());
    EXPECT_EQ(mana.GetMana(1), 0);
    EXPECT_EQ(CountLog("[E]"), 0);
}

TEST_F(ManaIndicatorTest, SetManaDropsTheManaInFlight) {
    CManaIndicator mana(m_scene, false);
    mana.Add(100.0f, 100.0f, 0, 20, true);
    mana.Add(100.0f, 100.0f, 1, 20, true);
    mana.SetMana(40, 0);
    EXPECT_TRUE(mana.GetFlies().empty());
    for (int i = 0; i < 20; ++i) {
        mana.Update(0.1f);
    }
    EXPECT_EQ(mana.GetMana(0), 40);
    EXPECT_EQ(mana.GetMana(1), 0);
    mana.Spend(15, 0);
    EXPECT_EQ(mana.GetMana(0), 25);
    EXPECT_EQ(Text("mana_indicator"), "25");
}

TEST_F(ManaIndicatorTest, PanelsOfSingleAndDuel) {
    struct Case {
        bool duel;
        const char* shown;
        const char* hidden;
    } cases[] = {{false, "mana_indicator", "mana_indicator_2"}, {true, "mana_indicator_2", "mana_indicator"}};
    for (const Case& c : cases) {
        Panel(c.hidden)->SetVisible(true, true);
        CManaIndicator mana(m_scene, c.duel);
        EXPECT_EQ(mana.GetIndicator(), Panel(c.shown));
        EXPECT_TRUE(Panel(c.shown)->IsVisible()) << c.duel;
        EXPECT_FALSE(Panel(c.hidden)->IsVisible()) << c.duel;
        mana.SetMana(25, 0);
        mana.SetMana(30, 1);
        EXPECT_EQ(Text("mana_indicator"), "25");
        EXPECT_EQ(Text("mana_indicator_2"), "30");
    }
    // Without a background the indicator still counts.
    m_scene.background = nullptr;
    CManaIndicator bare(m_scene, false);
    bare.Add(10.0f, 10.0f, 0, 4, true);
    bare.Update(10.0f);
    EXPECT_EQ(bare.GetMana(0), 4);
}

} // namespace
