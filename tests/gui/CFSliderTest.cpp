// Sliders on a small track of the test's own: dragging the thumb (clamped at both ends, committed on
// release), presses beside the thumb, values set from code during a drag, and tracks that cannot work
// (a thumb that never moves, too few objects, a missing layout part).
#include <cmath>
#include <string>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/gui/CFMouse.h"
#include "engine/gui/CFSlider.h"
#include "tests/gui/GuiFixture.h"

namespace {

// The track: 11 frames; the 20 x 20 thumb (object 0) moves from x -100 to +100 around the screen centre,
// so its rectangle runs from left 290 to left 490; the 240 x 20 body (object 1) covers 280..520 x 290..310.
// Every mouse part shows frame 0, so a track that played one would stop showing its value.
const char* const TRACK_SCRIPT = R"(
    int t = r.AddTexture("pic", "PICTURE");
    int thumb = r.AddSprite("thumb", t, 0, 0, 20, 20);
    int body = r.AddSprite("body", t, 0, 0, 240, 20);
    r.CreateModule("Widgets");
    r.CreateEffect("track", 11, 1100);
    r.CreateObjectGfx("thumb", 0);
    for (int f = 0; f < 11; f++)
        r.AddFrameGfx(-1, thumb, 255, 255, 255, 255, -100 + 20 * f, 0, 100, 100, 0, 10, 10, 0, 2, 0);
    r.CreateObjectGfx("body", 0);
    for (int f = 0; f < 11; f++)
        r.AddFrameGfx(-1, body, 255, 255, 255, 255, 0, 0, 100, 100, 0, 120, 10, 0, 1, 0);
    r.AddNamedPart("normal", 0, 0, 0);
    r.AddNamedPart("enter", 0, 0, 0);
    r.AddNamedPart("over", 0, 0, 0);
    r.AddNamedPart("leave", 0, 0, 0);
    r.AddNamedPart("down", 0, 0, 0);
    r.AddNamedPart("up", 0, 0, 0);
    r.CreateEffect("still", 1, 100);
    r.CreateObjectGfx("thumb", 0);
    r.AddFrameGfx(-1, thumb, 255, 255, 255, 255, 0, 0, 100, 100, 0, 10, 10, 0, 2, 0);
    r.CreateObjectGfx("body", 0);
    r.AddFrameGfx(-1, body, 255, 255, 255, 255, 0, 0, 100, 100, 0, 120, 10, 0, 1, 0);
    r.CreateEffect("lonely", 2, 200);
    r.CreateObjectGfx("thumb", 0);
    r.AddFrameGfx(-1, thumb, 255, 255, 255, 255, -100, 0, 100, 100, 0, 10, 10, 0, 2, 0);
    r.AddFrameGfx(-1, thumb, 255, 255, 255, 255, 100, 0, 100, 100, 0, 10, 10, 0, 2, 0);
)";

struct DragCounts {
    int starts = 0;
    int steps = 0;
    int ends = 0;
    void OnStart(CFObject*) { ++starts; }
    void OnStep(CFObject*) { ++steps; }
    void OnEnd(CFObject*) { ++ends; }
};

class SliderTest : public GuiFixture {
protected:
    void SetUp() override {
        std::string script = TRACK_SCRIPT;
        script.replace(script.find("PICTURE"), 7, GUI_TEST_PICTURE);
        Start(script);
    }
    void Listen(CFSlider& slider) {
        slider.m_dragStartEvent += MakeDelegate(&m_counts, &DragCounts::OnStart);
        slider.m_dragEvent += MakeDelegate(&m_counts, &DragCounts::OnStep);
        slider.m_dragEndEvent += MakeDelegate(&m_counts, &DragCounts::OnEnd);
    }
    static int TrackFrame(const CFSlider& slider) { return slider.GetTracks().front()->GetCurrentFrame(); }
    static float ThumbLeft(const CFSlider& slider) {
        float x, y, w, h;
        slider.GetThumb()->GetRect(&x, &y, &w, &h);
        return x;
    }

    DragCounts m_counts;
};

TEST_F(SliderTest, LaysOutFromTheTrack) {
    CFSlider slider(Resources(), Engine()->GetMouse());
    slider.AddTrack("Widgets", "track");
    float x, y, w, h;
    slider.GetRect(&x, &y, &w, &h);
    EXPECT_EQ(x, 280);
    EXPECT_EQ(y, 290);
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 20);
    slider.GetThumb()->GetRect(&x, &y, &w, &h);
    EXPECT_EQ(x, 290) << "value 0: the thumb at its first-frame place";
    EXPECT_EQ(w, 20);
    slider.SetValue(1.0f);
    EXPECT_EQ(TrackFrame(slider), 10) << "value 1 shows the last frame";
    EXPECT_EQ(ThumbLeft(slider), 490) << "and puts the thumb at its rightmost place";
    slider.SetValue(0.5f);
    EXPECT_EQ(TrackFrame(slider), 5);
    EXPECT_EQ(ThumbLeft(slider), 390);
}

// Each row: a press, a move and a release, starting from the value 0.5 (thumb centre at 400).
TEST_F(SliderTest, DragsCommitTheClampedValueOnRelease) {
    struct Case {
        const char* name;
        float pressX;
        float moveX;
        float releaseX;
        float whileDragging;
        float committed;
        int starts;
        int ends;
    } cases[] = {
        {"past the right end", 400, 700, 790, 1.0f, 1.0f, 1, 1},
        {"past the left end", 400, 100, 5, 0.0f, 0.0f, 1, 1},
        {"a quarter to the right", 400, 450, 450, 0.75f, 0.75f, 1, 1},
        {"a press on the body beside the thumb", 320, 500, 500, 0.5f, 0.5f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFSlider slider(Resources(), Engine()->GetMouse());
        slider.AddTrack("Widgets", "track");
        slider.SetValue(0.5f);
        m_counts = DragCounts();
        Listen(slider);
        Controller()->AddObject(&slider);
        Press(c.pressX, 300);
        MoveTo(c.moveX, 300);
        MoveTo(c.moveX, 300);
        EXPECT_FLOAT_EQ(slider.GetValue(), c.whileDragging);
        Release(c.releaseX, 300);
        EXPECT_FALSE(slider.IsDragging());
        EXPECT_FALSE(slider.IsCaptured());
        EXPECT_FLOAT_EQ(slider.GetValue(), c.committed);
        EXPECT_EQ(TrackFrame(slider), static_cast<int>(10 * c.committed));
        EXPECT_EQ(m_counts.starts, c.starts);
        EXPECT_EQ(m_counts.ends, c.ends);
        EXPECT_EQ(m_counts.steps > 0, c.starts > 0);
        MoveTo(10, 10);
        EXPECT_FLOAT_EQ(slider.GetValue(), c.committed) << "a later move changes nothing";
        Controller()->RemoveAll();
    }
}

// The drag follows the mouse the slider was given (its screen's), even when another mouse manager was
// made later and holds the process-wide place.
TEST_F(SliderTest, DragFollowsTheMouseItWasGiven) {
    CFSlider slider(Resources(), Engine()->GetMouse());
    slider.AddTrack("Widgets", "track");
    slider.SetValue(0.5f);
    Controller()->AddObject(&slider);
    CFMouse stale;
    ASSERT_EQ(CFMouse::GetInstance(), &stale);
    Press(400, 300);
    MoveTo(450, 300);
    MoveTo(450, 300);
    EXPECT_FLOAT_EQ(slider.GetValue(), 0.75f);
    Release(450, 300);
    EXPECT_FLOAT_EQ(slider.GetValue(), 0.75f);
    Controller()->RemoveAll();
}

// Setting the value from code in the middle of a drag ends the drag quietly and gives the mouse back:
// the slider then no longer takes events meant for other widgets.
TEST_F(SliderTest, SetValueDuringADragCancelsItAndLetsGoOfTheMouse) {
    CFSlider slider(Resources(), Engine()->GetMouse());
    slider.AddTrack("Widgets", "track");
    slider.SetValue(0.5f);
    Listen(slider);
    Controller()->AddObject(&slider);
    Press(400, 300);
    MoveTo(450, 300);
    ASSERT_TRUE(slider.IsDragging());
    ASSERT_EQ(Controller()->GetCaptured(), &slider);
    slider.SetValue(0.25f);
    EXPECT_FALSE(slider.IsDragging());
    EXPECT_FALSE(slider.IsCaptured());
    EXPECT_EQ(Controller()->GetCaptured(), nullptr);
    Release(700, 300);
    MoveTo(700, 300);
    EXPECT_FLOAT_EQ(slider.GetValue(), 0.25f);
    EXPECT_EQ(m_counts.starts, 1);
    EXPECT_EQ(m_counts.ends, 0) << "a cancelled drag has no end event";
    EXPECT_EQ(ThumbLeft(slider), 340);
}

// The track plays the mouse parts (each showing frame 0 here); the slider still shows its value.
TEST_F(SliderTest, HoveringKeepsTheTrackOnItsValue) {
    CFSlider slider(Resources(), Engine()->GetMouse());
    slider.AddTrack("Widgets", "track");
    slider.SetValue(1.0f);
    Controller()->AddObject(&slider);
    MoveTo(300, 300);
    MoveTo(301, 300);
    Press(301, 300);
    EXPECT_EQ(TrackFrame(slider), 10);
    Release(301, 300);
    EXPECT_EQ(TrackFrame(slider), 10);
}

TEST_F(SliderTest, ThumbThatNeverMovesKeepsTheValueFinite) {
    CFSlider slider(Resources(), Engine()->GetMouse());
    slider.AddTrack("Widgets", "still");
    slider.SetValue(0.5f);
    Controller()->AddObject(&slider);
    Press(400, 300);
    ASSERT_TRUE(slider.IsDragging());
    MoveTo(400, 300); // no travel: 0 / 0
    EXPECT_TRUE(std::isfinite(slider.GetValue()));
    MoveTo(600, 300);
    Release(600, 300);
    EXPECT_FLOAT_EQ(slider.GetValue(), 0.5f);
    EXPECT_EQ(CountLog("[W] Slider: the thumb of track still"), 1);
}

// Tracks the slider cannot use are reported once; the slider stays empty instead of reading past them.
TEST_F(SliderTest, UnusableTracksAreReportedOnce) {
    struct Case {
        const char* name;
        const char* effect;
        const char* log;
    } cases[] = {
        {"one object", "lonely", "[E] Slider: track lonely has 1 objects and 2 frames"},
        {"missing effect", "nothing", "[E] Slider: track nothing has 0 objects and 0 frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFSlider slider(Resources(), Engine()->GetMouse());
        slider.AddTrack("Widgets", c.effect);
        slider.SetValue(1.0f);
        slider.Update(0.1f);
        float x, y, w, h;
        slider.GetRect(&x, &y, &w, &h);
        EXPECT_EQ(w, 0);
        slider.GetThumb()->GetRect(&x, &y, &w, &h);
        EXPECT_EQ(w, 0);
        EXPECT_GE(slider.GetTracks().front()->GetCurrentFrame(), 0);
        EXPECT_EQ(CountLog(c.log), 1);
    }
    CFSlider slider(Resources(), Engine()->GetMouse());
    slider.AttachTrack(nullptr);
    slider.AttachTrack(nullptr);
    slider.Update(0.1f);
    EXPECT_TRUE(slider.GetTracks().empty());
    EXPECT_EQ(CountLog("[E] Slider: no track animation to attach"), 1);
}

// A track attached from somebody else's layout stays theirs: deleting the slider leaves it whole.
TEST_F(SliderTest, AttachedTrackOutlivesTheSlider) {
    CFAnimationLayer layer;
    CFAnimation track(&layer, NO_POSITION, NO_POSITION);
    ASSERT_TRUE(track.Load(Resources(), "Widgets", "track"));
    track.SetVisible(true, true);
    {
        CFSlider slider(Resources(), Engine()->GetMouse());
        slider.AttachTrack(&track);
        slider.SetValue(0.3f);
        EXPECT_EQ(track.GetCurrentFrame(), 3);
    }
    track.SetFrame(7.0f, true, true);
    EXPECT_EQ(track.GetCurrentFrame(), 7);
    EXPECT_EQ(layer.GetMembers().size(), 1u);
}

} // namespace
