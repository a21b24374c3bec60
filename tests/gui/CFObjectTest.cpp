// Widgets through a screen's widget root: topmost first, children first, enter and leave, capture,
// clicks that need a press and a release on the same widget, input switched off, and tooltips.
#include <string>
#include <vector>

#include "engine/assets/CFAnimation.h"
#include "engine/gui/CFObject.h"
#include "engine/gui/CFTooltip.h"
#include "tests/gui/GuiFixture.h"

namespace {

// A widget that writes every event into a shared trace, named after the widget.
class CTraceObject : public CFObject {
public:
    // Subscribes this widget's own handlers to all seven events it traces, so each event it
    // receives adds one line; the trace vector is borrowed and must outlive the widget.
    CTraceObject(const char* name, std::vector<std::string>* trace, float x, float y, float w, float h)
        : m_trace(trace) {
        SetName(name);
        SetRect(x, y, w, h);
        m_overEvent += MakeDelegate(this, &CTraceObject::OnOver);
        m_downEvent += MakeDelegate(this, &CTraceObject::OnDown);
        m_upEvent += MakeDelegate(this, &CTraceObject::OnUp);
        m_clickEvent += MakeDelegate(this, &CTraceObject::OnClick);
        m_doubleClickEvent += MakeDelegate(this, &CTraceObject::OnDouble);
        m_enterEvent += MakeDelegate(this, &CTraceObject::OnEnter);
        m_leaveEvent += MakeDelegate(this, &CTraceObject::OnLeave);
    }
    void OnOver(CFObject*, int b) { Note("over", b); }
    void OnDown(CFObject*, int b) { Note("down", b); }
    void OnUp(CFObject*, int b) { Note("up", b); }
    void OnClick(CFObject*, int b) { Note("click", b); }
    void OnDouble(CFObject*, int b) { Note("double", b); }
    void OnEnter(CFObject*, int b) { Note("enter", b); }
    void OnLeave(CFObject*, int b) { Note("leave", b); }

private:
    // Lines read "name event button", for example "b click 1" for a left click on widget b; in
    // these tests enter and leave arrive with -1 and over with 0.
    void Note(const char* what, int button) {
        m_trace->push_back(std::string(GetName()) + " " + what + " " + std::to_string(button));
    }
    std::vector<std::string>* m_trace;
};

// Starts the engine with an empty script; the trace is shared by every widget a test makes, so
// each line carries the widget's name.
class ObjectTest : public GuiFixture {
protected:
    void SetUp() override { Start(""); }
    // Exact match anywhere in the trace, ignoring order; tests that care about order compare the
    // whole vector instead.
    bool Saw(const std::string& line) const {
        for (const std::string& s : trace) {
            if (s == line) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> trace;
};

TEST_F(ObjectTest, LaterRootTakesTheMouseAndTheEarlierLeaves) {
    CTraceObject under("under", &trace, 100, 100, 100, 100);
    CTraceObject over("over", &trace, 150, 150, 100, 100);
    Controller()->AddObject(&under);
    Controller()->AddObject(&over);
    MoveTo(120, 120);
    EXPECT_TRUE(Saw("under enter -1"));
    EXPECT_TRUE(Saw("under over 0"));
    trace.clear();
    MoveTo(160, 160); // both contain the pointer: the later root lies on top
    // The newly entered widget hears enter and over before the one underneath hears its leave.
    EXPECT_EQ(trace, (std::vector<std::string>{"over enter -1", "over over 0", "under leave -1"}));
}

TEST_F(ObjectTest, ClickNeedsPressAndReleaseOnTheSameWidget) {
    CTraceObject button("b", &trace, 100, 100, 50, 50);
    Controller()->AddObject(&button);
    Press(120, 120);
    Release(120, 120);
    EXPECT_TRUE(Saw("b click 1"));
    trace.clear();

    // Second round: the release lands at (300, 300), off the widget, which clears its pressed
    // mark, so the later release back on it has no press to pair with and gives no click.
    Press(120, 120);
    MoveTo(300, 300);
    Release(300, 300);
    EXPECT_FALSE(button.IsPressed()) << "a left action elsewhere clears the mark";
    MoveTo(120, 120);
    Release(120, 120);
    EXPECT_FALSE(Saw("b click 1"));

    trace.clear();
    Press(120, 120, 2);
    Release(120, 120, 2);
    EXPECT_TRUE(Saw("b click 2")) << "a right click fires the click event too";
}

// The child sits wholly inside the parent, so a press at (130, 130) marks the child; the later
// release over the child still pairs with that mark after the pointer visited the parent alone.
TEST_F(ObjectTest, ChildMarkSurvivesItsParentsWalk) {
    CTraceObject parent("p", &trace, 100, 100, 200, 200);
    CTraceObject child("c", &trace, 120, 120, 40, 40);
    parent.AddChild(&child);
    Controller()->AddObject(&parent);
    Press(130, 130);
    EXPECT_TRUE(child.IsPressed());
    MoveTo(250, 250); // over the parent only: the child gets a leave but keeps its mark
    EXPECT_TRUE(child.IsPressed());
    Release(130, 130);
    EXPECT_TRUE(Saw("c click 1"));
}

// Hiding the parent stops it taking the mouse but still walks its children, so the child at (130,
// 130) hears over while (250, 250), on the parent only, gives the parent nothing.
TEST_F(ObjectTest, InvisibleParentRefusesButItsChildrenTake) {
    CTraceObject parent("p", &trace, 100, 100, 200, 200);
    CTraceObject child("c", &trace, 120, 120, 40, 40);
    parent.AddChild(&child);
    parent.SetVisible(false);
    Controller()->AddObject(&parent);
    MoveTo(130, 130);
    EXPECT_TRUE(Saw("c over 0"));
    MoveTo(250, 250);
    EXPECT_FALSE(Saw("p over 0"));
}

// Switching a plain widget off does not stop its events from being dispatched to it.
TEST_F(ObjectTest, DisabledWidgetStillHearsItsEvents) {
    CTraceObject w("w", &trace, 100, 100, 50, 50);
    w.SetEnabled(false);
    Controller()->AddObject(&w);
    Press(110, 110);
    EXPECT_TRUE(Saw("w down 1"));
}

// Capture is set after the press, so the release at (420, 420), inside the other widget, still
// reaches w as a click and the other widget hears no up.
TEST_F(ObjectTest, CapturedWidgetHearsTheReleaseAnywhere) {
    CTraceObject w("w", &trace, 100, 100, 50, 50);
    CTraceObject other("o", &trace, 400, 400, 50, 50);
    Controller()->AddObject(&w);
    Controller()->AddObject(&other);
    Press(110, 110);
    w.SetCapture(true);
    EXPECT_EQ(Controller()->GetCaptured(), &w);
    Release(420, 420);
    EXPECT_TRUE(Saw("w click 1"));
    EXPECT_FALSE(Saw("o up 1"));
    w.SetCapture(false);
    EXPECT_EQ(Controller()->GetCaptured(), nullptr);
}

// The pushed state is the enabled one, so popping after Disable restores input; the move to (111,
// 111) then gives an enter, because nothing was delivered while input was off.
TEST_F(ObjectTest, InputSwitchAndItsStack) {
    CTraceObject w("w", &trace, 100, 100, 50, 50);
    Controller()->AddObject(&w);
    Controller()->PopState(); // empty stack: nothing changes
    EXPECT_TRUE(Controller()->IsEnabled());
    Controller()->PushState();
    Controller()->Disable();
    MoveTo(110, 110);
    EXPECT_TRUE(trace.empty());
    Controller()->PopState();
    EXPECT_TRUE(Controller()->IsEnabled());
    MoveTo(111, 111);
    EXPECT_TRUE(Saw("w enter -1"));
}

// The rectangle at (10, 20), size 30 by 40, spans x 10 to 40 and y 20 to 60 with both edges
// inside; 40.5, 9.9 and 60.1 fall just outside.
TEST(Object, HitTestIncludesTheEdges) {
    CFObject o;
    o.SetRect(10, 20, 30, 40);
    struct Case {
        float x, y;
        bool hit;
    } cases[] = {{10, 20, true},     {40, 60, true},    {25, 40, true},
                 {40.5f, 60, false}, {9.9f, 30, false}, {20, 60.1f, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(o.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
    }
}

// The Tooltips module's effect "w" shows one 64 x 64 sprite over four frames, which gives the slip
// its size in the placement test below.
class TooltipTest : public GuiFixture {
protected:
    void SetUp() override {
        Start(R"(
            int t = r.AddTexture("pic", ")" +
              GUI_TEST_PICTURE + R"(");
            int s = r.AddSprite("pic", t, 0, 0, 64, 64);
            r.CreateModule("Tooltips");
            r.CreateEffect("w", 4, 400);
            r.CreateObjectGfx("panel", 0);
            for (int f = 0; f < 4; f++)
                r.AddFrameGfx(-1, s, 255, 255, 255, 255, 0, 0, 100, 100, 0, 0, 0, 0, 0, 0);
        )");
    }
};

// With delay 0 the tooltip appears in the entering frame; its position 100.6, 50.4 rounds to 101,
// 50.
TEST_F(TooltipTest, ShownAfterTheDelayAtTheRoundedPositionAndGoneOnLeave) {
    CFObject w;
    w.SetName("w");
    w.SetRect(100, 100, 50, 50);
    w.SetResource(Resources());
    w.SetTooltip("Tooltips", "w", 0.0f);
    w.SetTooltipPosition(100.6f, 50.4f);
    Controller()->AddObject(&w);
    MoveTo(110, 110); // enters; the update in the same frame shows the tooltip (delay 0)
    ASSERT_NE(w.GetTooltip(), nullptr);
    ASSERT_TRUE(w.GetTooltip()->IsShown());
    EXPECT_FLOAT_EQ(w.GetTooltip()->GetAnimation()->GetX(), 101.0f);
    EXPECT_FLOAT_EQ(w.GetTooltip()->GetAnimation()->GetY(), 50.0f);
    EXPECT_TRUE(w.GetTooltip()->GetAnimation()->IsPlaying());
    CFAnimation* first = w.GetTooltip()->GetAnimation();
    w.GetTooltip()->Show(Resources(), "Tooltips", "w");
    // Show on a tooltip already shown keeps its animation instead of loading a new one.
    EXPECT_EQ(w.GetTooltip()->GetAnimation(), first) << "a second Show changes nothing";
    MoveTo(300, 300);
    // Leaving the widget drops its tooltip, so the getter returns null rather than a hidden
    // tooltip.
    EXPECT_EQ(w.GetTooltip(), nullptr);
}

// A tooltip placed where its 64 x 64 slip would leave the screen is moved onto it, no further; one that
// fits stays where it was placed.
TEST_F(TooltipTest, KeptOnTheScreenByTheLeastMove) {
    // Traced: x 780 plus width 64 is 844, past 800, so x becomes 800 - 64 = 736; y 560 + 64 = 624
    // becomes 600 - 64 = 536; negatives become 0; (736, 536) fits exactly and stays.
    struct Case {
        float x, y;           // the position asked for
        float shownX, shownY; // where the slip's top-left is shown
    } cases[] = {{-20.4f, 10, 0, 10}, {780, 560, 736, 536}, {300, -3, 300, 0}, {736, 536, 736, 536}};
    for (const Case& c : cases) {
        // A fresh tooltip per case, so no earlier placement carries over.
        CFTooltip tooltip;
        tooltip.SetPosition(c.x, c.y);
        tooltip.Show(Resources(), "Tooltips", "w");
        ASSERT_TRUE(tooltip.IsShown());
        EXPECT_FLOAT_EQ(tooltip.GetAnimation()->GetX(), c.shownX) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(tooltip.GetAnimation()->GetY(), c.shownY) << c.x << "," << c.y;
    }
}

// At 60 frames per second, 20 frames fall short of the 0.5 s delay and 40 frames, two thirds of a
// second, pass it.
TEST_F(TooltipTest, WaitsForItsDelay) {
    CFObject w;
    w.SetRect(100, 100, 50, 50);
    w.SetResource(Resources());
    w.SetTooltip("Tooltips", "w", 0.5f);
    Controller()->AddObject(&w);
    MoveTo(110, 110);
    Host()->RunFrames(20); // 1/3 s
    EXPECT_EQ(w.GetTooltip(), nullptr);
    Host()->RunFrames(20);
    ASSERT_NE(w.GetTooltip(), nullptr);
    // Unset position: the screen centre.
    EXPECT_FLOAT_EQ(w.GetTooltip()->GetAnimation()->GetX(), 400.0f);
}

} // namespace
