// Screens: transitions from the snapshot, modal children and their results, visibility, the queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/CFEngine.h"
#include "engine/app/CFScreen.h"
#include "engine/app/CScreenQueue.h"
#include "engine/core/CFSprite.h"
#include "tests/support/TestSupport.h"

namespace {

// Counts each update and render event that the screen base passes on to its content, so a test can
// tell the frames a transition or hidden state holds the content back from the frames it lets
// through.
class CCountingScreen : public CFScreen {
public:
    CCountingScreen() {
        m_updateEvent += MakeDelegate(this, &CCountingScreen::OnUpdate);
        m_renderEvent += MakeDelegate(this, &CCountingScreen::OnRender);
    }
    void OnUpdate(float) { ++updates; }
    void OnRender() { ++renders; }
    int updates = 0;
    int renders = 0;
};

class ScreenTest : public ::testing::Test {
protected:
    // Every test draws inside this one scene, which TearDown closes; render calls in the tests
    // need no scene of their own.
    void SetUp() override {
        m_host = m_engine.Host();
        m_host->BeginScene(0);
    }
    void TearDown() override { m_host->EndScene(); }

    CTestEngine m_engine;
    CHeadlessHost* m_host = nullptr;
    // Stands for the previous screen's picture, 800 x 600 at the origin; the transition tests read
    // its quad's colour and its right edge at x 800.
    CFSprite m_snapshot{0, 0.0f, 0.0f, 800.0f, 600.0f};
};

// Each 0.25 s step leaves a quarter less of the one-second fade, so the snapshot's alpha goes 255
// × 0.75 = 191.25 → 191, then 127.5 → 127, then 63.75 → 63; after the fourth step nothing is left
// to fade.
TEST_F(ScreenTest, FadeDrawsTheSnapshotFromOpaqueToClear) {
    CCountingScreen screen;
    screen.StartTransition(CFScreen::TRANSITION_FADE, 1.0f, &m_snapshot);
    std::vector<int> alphas;
    for (int i = 0; i < 4; ++i) {
        screen.Update(0.25f);
        m_host->ClearDrawCalls();
        screen.Render();
        auto quads = m_host->GetQuads();
        // The top byte of the first vertex colour is its alpha; -1 marks a frame with no quad,
        // since the counting screen draws nothing of its own.
        alphas.push_back(quads.empty() ? -1 : static_cast<int>(quads.back().v[0].col >> 24));
    }
    // 0.75, 0.5, 0.25 of the second left, then the transition is over and only the content draws.
    EXPECT_EQ(alphas, (std::vector<int>{191, 127, 63, -1}));
    EXPECT_EQ(screen.updates, 4) << "a fading screen updates from its first frame";
    EXPECT_EQ(screen.renders, 4);
    EXPECT_EQ(screen.GetTransitionMode(), CFScreen::TRANSITION_NONE);
}

// A one-second black transition splits into two phases: while phase 0 runs, the content is neither
// updated nor drawn, and only the snapshot plus a darkening black quad appear.
TEST_F(ScreenTest, ThroughBlackHoldsTheNewScreenForTheFirstPhase) {
    CCountingScreen screen;
    screen.StartTransition(CFScreen::TRANSITION_BLACK, 1.0f, &m_snapshot);
    screen.Update(0.5f);
    EXPECT_EQ(screen.updates, 0);
    m_host->ClearDrawCalls();
    screen.Render();
    auto quads = m_host->GetQuads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].v[0].col, 0xFFFFFFFFu); // the old picture, opaque
    EXPECT_EQ(quads[1].v[2].col, 127u << 24);  // darkening to black
    EXPECT_EQ(quads[1].v[2].x, 800.0f);
    EXPECT_EQ(screen.renders, 0);

    // Elapsed time is 1.1 s here; this crossing update already counts as a content update, so two
    // phase-1 updates give updates == 2.
    screen.Update(0.6f); // past the end of phase 0 in one step: phase 1 starts
    EXPECT_EQ(screen.GetTransitionPhase(), 1);
    screen.Update(0.5f);
    EXPECT_EQ(screen.updates, 2);
    m_host->ClearDrawCalls();
    screen.Render();
    EXPECT_EQ(screen.renders, 1);
    EXPECT_EQ(m_host->GetQuads().back().v[0].col, 127u << 24);
    screen.Update(5.0f); // a frame longer than the whole duration ends the transition
    EXPECT_EQ(screen.GetTransitionMode(), CFScreen::TRANSITION_NONE);
}

TEST_F(ScreenTest, InvisibleScreenDrawsNothing) {
    CCountingScreen screen;
    screen.StartTransition(CFScreen::TRANSITION_FADE, 1.0f, &m_snapshot);
    screen.Update(0.1f);
    screen.SetVisible(false);
    m_host->ClearDrawCalls();
    screen.Render();
    EXPECT_TRUE(m_host->GetQuads().empty());
    EXPECT_EQ(screen.renders, 0);
}

TEST_F(ScreenTest, ClosedChildFilesItsResultUnderItsName) {
    CCountingScreen parent;
    auto* first = new CCountingScreen();
    first->SetName("yesno");
    auto* other = new CCountingScreen();
    other->SetName("other");
    parent.SetActive(false);
    parent.AddChild(other);
    parent.AddChild(first);
    EXPECT_FALSE(parent.IsResultReady("yesno"));

    first->GetOwnResult().value = 1;
    first->GetOwnResult().text = L"done";
    first->SetClosed(true);
    // The parent's update walks its children, files the closed one's result under "yesno" and
    // removes it; the parent stays inactive while any child remains.
    parent.Update(0.01f);
    EXPECT_TRUE(parent.IsResultReady("yesno"));
    EXPECT_FALSE(parent.IsActive()) << "another active child still runs";
    EXPECT_EQ(parent.GetChildren().size(), 1u);
    EXPECT_EQ(other->updates, 2) << "children before a closed one update again";

    other->SetClosed(true);
    parent.Update(0.01f);
    // With its last child gone, the parent becomes active again.
    EXPECT_TRUE(parent.IsActive());

    CFScreenResult result = parent.TakeResult("yesno");
    EXPECT_EQ(result.state, 0);
    EXPECT_EQ(result.value, 1);
    EXPECT_EQ(result.text, L"done");
    // Taking a result removes its record, so a second take returns a record with an empty name.
    EXPECT_EQ(parent.TakeResult("yesno").name, "");

    // A new child of the same name drops the old record and files a running one.
    auto* again = new CCountingScreen();
    again->SetName("other");
    parent.AddChild(again);
    int records = 0;
    for (const CFScreenResult& r : parent.GetResults()) {
        if (r.name == "other") {
            ++records;
            // A running child's record carries state 1 and value -1 until the child closes.
            EXPECT_EQ(r.state, 1);
            EXPECT_EQ(r.value, -1);
        }
    }
    EXPECT_EQ(records, 1);
}

// Records each created id; creating screen 1 requests screen 2 from inside CreateScreen, so a
// request added while the queue drains is tested.
class CRecordingQueue : public CScreenQueue {
public:
    void CreateScreen(int id) override {
        created.push_back(id);
        if (id == 1) {
            RequestScreen(2); // a constructor asking for the next screen at once
        }
    }
    std::vector<int> created;
};

TEST(ScreenQueue, DrainsRequestsInOrderIncludingNewOnes) {
    CRecordingQueue queue;
    EXPECT_EQ(queue.GetCurrentScreen(), -1);
    queue.RequestScreen(1);
    queue.RequestScreen(5);
    // Trace: queue [1, 5]; creating 1 appends 2, giving [5, 2]; then 5, then 2, all in this one
    // call, leaving the last created screen current.
    queue.ProcessRequests(0.0f);
    EXPECT_EQ(queue.created, (std::vector<int>{1, 5, 2}));
    EXPECT_EQ(queue.GetCurrentScreen(), 2);
    EXPECT_TRUE(queue.IsEmpty());
}

} // namespace
