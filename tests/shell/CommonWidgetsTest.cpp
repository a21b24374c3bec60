// The shared widgets of the real data set as the screens build them: a labelled button with the click
// sound among its visuals plays every mouse part without a complaint and clicks once per press.
#include <string>

#include "engine/gui/CFButton.h"
#include "engine/gui/CFObjectController.h"
#include "tests/shell/ShellFixture.h"

namespace {

class CommonWidgetsTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        m_queue->build = nullptr; // a plain screen
        m_queue->RequestScreen(0);
        Host()->RunFrames(1);
        ASSERT_TRUE(Resources()->LoadModule("Common", -1));
    }
    void TearDown() override {
        Engine()->GetScreen()->GetController()->RemoveAll();
        ShellFixture::TearDown();
    }
    int Clicks() const {
        int count = 0;
        for (const CHeadlessHost::SoundCall& call : Host()->GetSoundCalls()) {
            count += call.op == "PlayEffect" ? 1 : 0;
        }
        return count;
    }
    void Frame(float x, float y) {
        Host()->MoveMouse(x, y);
        Host()->RunFrames(1);
    }
};

TEST_F(CommonWidgetsTest, ButtonWithClickSoundClicksOncePerPressAndLogsNothing) {
    Host()->GetLog().ClearLines();
    CFButton button(Resources());
    button.AddAnimation("Common", "button_ok", 0, 0, -1);
    button.AddAnimation("Common", "snd_button", 0, 0, -1);
    Engine()->GetScreen()->GetController()->AddObject(&button);
    Host()->ClearSoundCalls();
    Frame(400, 300); // enter and over
    Frame(400, 300);
    EXPECT_EQ(Clicks(), 0) << "hovering is silent";
    Host()->ButtonDown(1);
    Frame(400, 300);
    Frame(400, 300);
    Frame(400, 300);
    EXPECT_EQ(Clicks(), 1) << "a press clicks once, however long it is held";
    Host()->ButtonUp(1);
    Frame(400, 300);
    Frame(10, 10); // leave
    EXPECT_EQ(Clicks(), 1);
    button.SetEnabled(false);
    button.SetEnabled(true);
    Host()->RunFrames(1);
    for (const std::string& line : Host()->GetLog().GetLines()) {
        ADD_FAILURE() << "log: " << line;
    }
}

} // namespace
