// The mouse manager on scripted host frames: clamping, scaling and the per-button state machine.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/CFEngine.h"
#include "engine/app/CFScreen.h"
#include "engine/app/CScreenQueue.h"
#include "engine/gui/CFMouse.h"
#include "tests/support/TestSupport.h"

namespace {

struct Recorder {
    CFMouse* mouse = nullptr;
    std::vector<int> left, right, button, buttonState;
    void OnUpdate(float) {
        left.push_back(mouse->GetLeftState());
        right.push_back(mouse->GetRightState());
        button.push_back(mouse->GetButton());
        buttonState.push_back(mouse->GetButtonState());
    }
};

class MouseTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_host = m_engine.Host();
        auto* queue = new CTestScreenQueue();
        m_engine.Engine()->SetScreenQueue(queue);
        queue->RequestScreen(0);
        m_host->RunFrames(1);
        m_recorder.mouse = m_engine.Engine()->GetMouse();
        m_engine.Engine()->m_updateEvent += MakeDelegate(&m_recorder, &Recorder::OnUpdate);
    }

    // One frame per entry: the actions to script before that frame.
    void Run(const std::vector<std::function<void()>>& frames) {
        for (const auto& frame : frames) {
            if (frame) {
                frame();
            }
            m_host->RunFrames(1);
        }
    }

    CTestEngine m_engine;
    CHeadlessHost* m_host = nullptr;
    Recorder m_recorder;
};

TEST_F(MouseTest, LeftButtonStateMachine) {
    auto down = [this] { m_host->ButtonDown(1); };
    auto up = [this] { m_host->ButtonUp(1); };
    auto dbl = [this] { m_host->ButtonDown(1, true); };
    auto quick = [this] {
        m_host->ButtonDown(1);
        m_host->ButtonUp(1);
    };
    struct Case {
        const char* name;
        std::vector<std::function<void()>> frames;
        std::vector<int> states;
    } cases[] = {
        {"press, hold, release", {down, nullptr, nullptr, up, nullptr}, {2, 0, 0, 1, 0}},
        {"press and release in one frame", {quick, nullptr, nullptr}, {2, 1, 0}},
        {"double click after a completed click", {down, up, dbl, nullptr, up, nullptr}, {2, 1, 3, 2, 1, 0}},
        {"repeated press without a completed click", {down, nullptr, dbl, up}, {2, 0, 2, 1}},
        {"double click released at once", {down, up, dbl, up, nullptr}, {2, 1, 3, 1, 0}},
        {"third quick click is a plain press", {down, up, dbl, up, down, up}, {2, 1, 3, 1, 2, 1}},
    };
    for (const Case& c : cases) {
        m_recorder.left.clear();
        Run(c.frames);
        EXPECT_EQ(m_recorder.left, c.states) << c.name;
        Run({up, nullptr});
    }
}

// A button event ends its frame's input, so both buttons act in one frame only where one of them needs
// no event of that frame: here the left button, held when the focus went (no frame runs without it), is
// reported released in the frame of the right press that comes with the focus's return.
TEST_F(MouseTest, LeftWinsWhenBothButtonsAct) {
    Run({[this] { m_host->ButtonDown(1); }, [this] { m_host->LoseFocus(); },
         [this] {
             m_host->GainFocus();
             m_host->ButtonDown(2);
         },
         [this] { m_host->ButtonUp(2); }});
    EXPECT_EQ(m_recorder.left, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(m_recorder.right, (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(m_recorder.button, (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(m_recorder.buttonState, (std::vector<int>{2, 1, 1}));
    // The previous state follows the last one as soon as a frame passes without action.
    EXPECT_EQ(m_recorder.mouse->GetPreviousState(1), 1);
    EXPECT_EQ(m_recorder.mouse->GetPreviousState(2), 2);
    EXPECT_EQ(m_recorder.mouse->GetPreviousState(3), 0);
}

TEST_F(MouseTest, PointerIsClampedToTheWindow) {
    CFMouse* mouse = m_recorder.mouse;
    struct Case {
        float x, y, ex, ey;
    } cases[] = {{-10.0f, -5.0f, 0.0f, 0.0f}, {900.0f, 700.0f, 799.0f, 599.0f}, {123.5f, 456.25f, 123.5f, 456.25f}};
    for (const Case& c : cases) {
        m_host->MoveMouse(c.x, c.y);
        m_host->RunFrames(1);
        EXPECT_FLOAT_EQ(mouse->m_x, c.ex);
        EXPECT_FLOAT_EQ(mouse->m_y, c.ey);
    }
}

TEST_F(MouseTest, CustomCursorHidesTheSystemCursor) {
    CFMouse* mouse = m_recorder.mouse;
    EXPECT_FALSE(m_host->GetStateBool(HOST_BOOL_HIDE_CURSOR));
    mouse->SetCustomCursor(true);
    EXPECT_TRUE(m_host->GetStateBool(HOST_BOOL_HIDE_CURSOR));
    mouse->SetVisible(false);
    EXPECT_TRUE(m_host->GetStateBool(HOST_BOOL_HIDE_CURSOR));
    mouse->SetCustomCursor(false);
    EXPECT_FALSE(m_host->GetStateBool(HOST_BOOL_HIDE_CURSOR));
    mouse->SetVisible(true);
    mouse->SetVisible(false);
    EXPECT_TRUE(m_host->GetStateBool(HOST_BOOL_HIDE_CURSOR)) << "hidden with the system cursor in use";
}

} // namespace
