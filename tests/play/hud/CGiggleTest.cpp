// The hint character with the real data set: the window each message id loads (every name exists in
// "DoviveZezuv"), the message rules (state 20, the restart window, the potion-low window and the swap
// lesson, "now" building the requested window), timed closing, the opening state, and the idle cycle.
#include <gtest/gtest.h>

#include <set>

#include "engine/assets/CFAnimationLayer.h"
#include "engine/core/ScreenSpace.h"
#include "game/play/hud/CGiggle.h"
#include "tests/play/PlayFixture.h"

namespace {

class GiggleTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        Host()->SetRandomSeed(1234);
        m_owner = std::make_unique<CFAnimation>(&m_layer, NO_POSITION, NO_POSITION);
        ASSERT_TRUE(m_owner->Load(Resources(), "Background_1", "giggle"));
        m_owner->SetVisible(true, false);
        m_owner->Play(false);
        m_giggle = std::make_unique<CGiggle>(m_scene, m_owner.get());
    }
    void TearDown() override {
        m_giggle.reset();
        m_owner.reset();
        PlayFixture::TearDown();
    }
    std::string Window() const {
        return m_giggle->GetWindow() != nullptr ? m_giggle->GetWindow()->GetEffectName() : std::string("<none>");
    }

    CFAnimationLayer m_layer;
    std::unique_ptr<CFAnimation> m_owner;
    std::unique_ptr<CGiggle> m_giggle;
};

TEST_F(GiggleTest, EveryMessageLoadsAWindowOfTheTable) {
    const struct {
        int id;
        std::set<std::string> names;
    } random[] = {
        {1, {"giggle_wnd_1", "giggle_wnd_2", "giggle_wnd_3", "giggle_wnd_4"}},
        {10, {"giggle_wnd_15", "giggle_wnd_16"}},
        {11, {"giggle_wnd_10", "giggle_wnd_13", "giggle_wnd_17", "giggle_wnd_18"}},
        {12, {"giggle_wnd_8", "giggle_wnd_9", "giggle_wnd_11", "giggle_wnd_17", "giggle_wnd_18", "giggle_wnd_19"}},
        {18,
         {"giggle_wnd_37", "giggle_wnd_38", "giggle_wnd_39", "giggle_wnd_40", "giggle_wnd_41", "giggle_wnd_42",
          "giggle_wnd_43", "giggle_wnd_44"}},
    };
    for (const auto& r : random) {
        std::set<std::string> seen;
        for (int i = 0; i < 200; ++i) {
            seen.insert(CGiggle::WindowEffect(m_scene, r.id));
        }
        EXPECT_EQ(seen, r.names) << r.id;
    }
    const std::pair<int, const char*> fixed[] = {{2, "giggle_wnd_5"},
                                                 {7, "giggle_wnd_11"},
                                                 {9, "giggle_wnd_14"},
                                                 {13, "giggle_wnd_25"},
                                                 {17, "giggle_wnd_21"},
                                                 {19, "giggle_tutor_6"},
                                                 {20, "giggle_tutor_potion_low"},
                                                 {24, "inf_wnd_5"},
                                                 {29, "inf_wnd_19"},
                                                 {44, "inf_wnd_27"},
                                                 {55, "inf_wnd_32"},
                                                 {56, "giggle_restart_level"}};
    for (const auto& f : fixed) {
        EXPECT_EQ(CGiggle::WindowEffect(m_scene, f.first), f.second) << f.first;
    }
    // Every window the table can name exists in the data set.
    for (int id = 0; id < CGiggle::MESSAGE_COUNT; ++id) {
        for (int i = 0; i < 40; ++i) {
            std::string name = CGiggle::WindowEffect(m_scene, id);
            if (!name.empty()) {
                EXPECT_NE(Resources()->FindEffect(CGiggle::WINDOW_GROUP, name.c_str()), nullptr) << id << " " << name;
            }
        }
    }
    EXPECT_EQ(CGiggle::WindowEffect(m_scene, 57), "");
}

TEST_F(GiggleTest, MessageRules) {
    // "now" builds the requested window even when others wait.
    m_giggle->ShowMessage(2, false);
    m_giggle->ShowMessage(3, false);
    m_giggle->ShowMessage(24, true);
    EXPECT_EQ(m_giggle->GetMessageId(), 24);
    EXPECT_EQ(Window(), "inf_wnd_5");
    // An information window stays while ids queue behind it, and never closes by time.
    m_giggle->Update(5.0f);
    EXPECT_EQ(m_giggle->GetMessageId(), 24);

    m_giggle->DeleteWindow();
    m_giggle->Update(0.0f);
    EXPECT_EQ(m_giggle->GetMessageId(), 2);
    m_giggle->ShowMessage(20, true);
    EXPECT_EQ(Window(), "giggle_tutor_potion_low");
    m_giggle->ShowMessage(25, false); // the swap lesson replaces the potion-low window at once
    EXPECT_EQ(Window(), "inf_wnd_6");
    m_giggle->ShowMessage(20, true);
    EXPECT_EQ(Window(), "inf_wnd_6") << "potion-low is not shown over the swap lesson";

    // Stuck (state 20): only 0 and 56 are taken; then 56 blocks everything.
    m_giggle->DeleteWindow();
    m_giggle->SetState(CGiggle::STATE_STUCK);
    std::size_t waiting = m_giggle->GetQueue().size();
    m_giggle->ShowMessage(5, false);
    EXPECT_EQ(m_giggle->GetQueue().size(), waiting);
    m_giggle->ShowMessage(56, true);
    EXPECT_EQ(Window(), "giggle_restart_level");
    for (int id : {0, 1, 20, 25, 56}) {
        m_giggle->ShowMessage(id, true);
        EXPECT_EQ(Window(), "giggle_restart_level") << id;
    }
}

TEST_F(GiggleTest, TimedWindowsCloseAndTheQueueReplacesThem) {
    m_giggle->ShowMessage(3, true);
    m_giggle->Update(2.9f);
    EXPECT_EQ(m_giggle->GetMessageId(), 3);
    m_giggle->Update(0.2f);
    EXPECT_EQ(m_giggle->GetMessageId(), -1) << "window 3 starts hiding after 3 s";
    // A queued window replaces the current one at the next update, without waiting for "hide".
    m_giggle->ShowMessage(2, true);
    m_giggle->ShowMessage(7, false);
    m_giggle->Update(0.0f);
    EXPECT_EQ(Window(), "giggle_wnd_11");
    // Inactive: the open window is neither replaced nor followed.
    m_giggle->SetActive(false);
    m_giggle->ShowMessage(4, false);
    m_giggle->Update(10.0f);
    EXPECT_EQ(Window(), "giggle_wnd_11");
    m_giggle->SetActive(true);
    m_giggle->Update(0.0f);
    EXPECT_EQ(Window(), "giggle_wnd_7");
}

// The opening ends in readiness; an opening cut short (the potion ran low at once) also makes the
// character ready, so boards waiting for it go on. Then rest and gestures alternate.
TEST_F(GiggleTest, OpeningAndIdleCycle) {
    EXPECT_EQ(m_giggle->GetState(), 0);
    EXPECT_FALSE(m_giggle->IsReady());
    m_giggle->SetState(12);
    EXPECT_EQ(m_giggle->GetState(), 0) << "no click reaction during the opening";
    for (int i = 0; i < 200 && m_giggle->GetState() == 0; ++i) {
        m_layer.Update(0.05f);
        m_giggle->Update(0.05f);
    }
    EXPECT_TRUE(m_giggle->IsReady());
    EXPECT_EQ(m_giggle->GetState(), CGiggle::STATE_REST);
    EXPECT_GE(m_giggle->GetIdleTimer(), 7.9f);
    EXPECT_LE(m_giggle->GetIdleTimer(), 16.0f);
    for (int i = 0; i < 400 && m_giggle->GetState() == CGiggle::STATE_REST; ++i) {
        m_layer.Update(0.05f);
        m_giggle->Update(0.05f);
    }
    EXPECT_GE(m_giggle->GetState(), CGiggle::STATE_GESTURE_FIRST);
    EXPECT_LE(m_giggle->GetState(), CGiggle::STATE_GESTURE_LAST);

    CGiggle early(m_scene, m_owner.get());
    early.SetState(CGiggle::STATE_STUCK);
    EXPECT_TRUE(early.IsReady());
    early.SetState(CGiggle::STATE_STUCK);
    EXPECT_EQ(early.GetState(), CGiggle::STATE_STUCK);
}

} // namespace
