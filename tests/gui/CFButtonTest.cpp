// Buttons and check boxes: the parts their visuals play for each mouse event, pinned states, disabled
// widgets, and a check box that toggles before its owner hears the click.
#include <string>
#include <vector>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFCheckBox.h"
#include "tests/gui/GuiFixture.h"

namespace {

// One frame per part, so the frame shown tells the last part played.
const char* const PARTS[] = {"normal", "enter", "over", "leave", "down", "up", "disabled", "on", "off"};

class ButtonTest : public GuiFixture {
protected:
    void SetUp() override {
        std::string body = R"(
            int t = r.AddTexture("pic", ")" +
                           GUI_TEST_PICTURE + R"(");
            int s = r.AddSprite("pic", t, 0, 0, 64, 64);
            r.CreateModule("Widgets");
            r.CreateEffect("button", 9, 900);
            r.CreateObjectGfx("face", 0);
            for (int f = 0; f < 9; f++)
                r.AddFrameGfx(-1, s, 255, 255, 255, 255, 200, 150, 100, 100, 0, 32, 32, 0, 0, 0);
        )";
        for (int i = 0; i < 9; ++i) {
            body += "r.AddNamedPart(\"" + std::string(PARTS[i]) + "\", " + std::to_string(i) + ", " +
                    std::to_string(i) + ", 0);\n";
        }
        Start(body);
    }
    // The part the widget's first visual shows (a zero-length update lays out the part just played).
    std::string Shown(CFAnimatedObject& widget) const {
        widget.GetLayer()->Update(0.0f);
        const CFAnimation* visual = widget.GetOwned().front();
        return PARTS[visual->GetCurrentFrame()];
    }
};

TEST_F(ButtonTest, RectangleComesFromTheFirstVisual) {
    CFButton button(Resources());
    button.AddAnimation("Widgets", "button");
    float x, y, w, h;
    button.GetRect(&x, &y, &w, &h);
    // The key places the 64 x 64 sprite by its centre at (200, 150) from the screen centre position.
    EXPECT_FLOAT_EQ(x, 400 + 200 - 32);
    EXPECT_FLOAT_EQ(y, 300 + 150 - 32);
    EXPECT_FLOAT_EQ(w, 64);
    EXPECT_FLOAT_EQ(h, 64);
    EXPECT_STREQ(button.GetName(), "button");
    button.AddAnimation("Widgets", "button");
    float x2, y2, w2, h2;
    button.GetRect(&x2, &y2, &w2, &h2);
    EXPECT_EQ(x2, x) << "later visuals leave the rectangle";
}

TEST_F(ButtonTest, MouseEventsPlayTheirParts) {
    CFButton button(Resources());
    button.AddAnimation("Widgets", "button");
    Controller()->AddObject(&button);
    EXPECT_EQ(Shown(button), "normal");
    Host()->MoveMouse(600, 450);
    Host()->RunFrames(1); // enter, then over in the same dispatch
    EXPECT_EQ(Shown(button), "over");
    Press(600, 450);
    EXPECT_EQ(Shown(button), "down");
    Release(600, 450);
    EXPECT_EQ(Shown(button), "up");
    MoveTo(10, 10);
    EXPECT_EQ(Shown(button), "leave");
}

// While the left button is held on it, the button keeps its pressed look through the frames in which
// "over" fires; letting go or sliding off ends the hold.
TEST_F(ButtonTest, HeldButtonKeepsItsPressedLook) {
    CFButton button(Resources());
    button.AddAnimation("Widgets", "button");
    Controller()->AddObject(&button);
    MoveTo(600, 450);
    Press(600, 450);
    Host()->RunFrames(3);
    EXPECT_EQ(Shown(button), "down") << "held";
    Release(600, 450);
    Host()->RunFrames(1);
    EXPECT_EQ(Shown(button), "over") << "released: hovering again";
    Press(600, 450);
    MoveTo(10, 10);
    MoveTo(600, 450);
    EXPECT_EQ(Shown(button), "over") << "left while held, then back: the hold ended with the leave";
    Press(600, 450, 2);
    Host()->RunFrames(1);
    EXPECT_EQ(Shown(button), "over") << "only the left button holds the pressed look";
}

TEST_F(ButtonTest, PinnedStateHoldsUntilReset) {
    CFButton button(Resources());
    button.AddAnimation("Widgets", "button");
    Controller()->AddObject(&button);
    button.SetState("disabled", false, true);
    EXPECT_TRUE(button.IsPinned());
    MoveTo(600, 450);
    Press(600, 450);
    EXPECT_EQ(Shown(button), "disabled");
    button.ResetState(true);
    EXPECT_FALSE(button.IsPinned());
    EXPECT_EQ(Shown(button), "normal");
    Release(600, 450);
    EXPECT_EQ(Shown(button), "up");
    button.RestoreState(); // the remembered pinned state comes back
    EXPECT_TRUE(button.IsPinned());
    EXPECT_EQ(Shown(button), "disabled");
}

TEST_F(ButtonTest, DisabledButtonIgnoresTheMouse) {
    CFButton button(Resources());
    button.AddAnimation("Widgets", "button");
    Controller()->AddObject(&button);
    button.SetEnabled(false);
    EXPECT_EQ(Shown(button), "disabled");
    MoveTo(600, 450);
    Press(600, 450);
    EXPECT_EQ(Shown(button), "disabled");
    button.SetEnabled(true);
    EXPECT_EQ(Shown(button), "normal");
}

TEST_F(ButtonTest, HidingAndShowingReachesEveryVisual) {
    CFButton button(Resources());
    CFAnimation* owned = button.AddAnimation("Widgets", "button");
    CFAnimation attached(button.GetLayer(), 0, 0);
    attached.Load(Resources(), "Widgets", "button");
    attached.SetVisible(true, true);
    button.AttachAnimation(&attached);
    button.SetVisible(false);
    EXPECT_FALSE(owned->IsVisible());
    EXPECT_FALSE(attached.IsVisible()) << "hidden although it is not owned";
    button.SetVisible(true);
    EXPECT_TRUE(owned->IsVisible());
    EXPECT_TRUE(attached.IsVisible());
    button.DeleteAnimations();
}

struct ClickOrder {
    CFCheckBox* box = nullptr;
    std::vector<bool> seen;
    void OnClick(CFObject*, int) { seen.push_back(box->IsChecked()); }
};

TEST_F(ButtonTest, CheckBoxTogglesBeforeItsOwnerHearsTheClick) {
    CFCheckBox box(Resources());
    box.AddAnimation("Widgets", "button");
    EXPECT_FALSE(box.IsChecked());
    EXPECT_EQ(Shown(box), "on") << "visuals start on part on until the owner sets the box";
    ClickOrder owner;
    owner.box = &box;
    box.m_clickEvent += MakeDelegate(&owner, &ClickOrder::OnClick);
    Controller()->AddObject(&box);
    for (int i = 0; i < 2; ++i) {
        Press(600, 450);
        Release(600, 450);
    }
    EXPECT_EQ(owner.seen, (std::vector<bool>{true, false}));
    EXPECT_EQ(Shown(box), "off");
    box.SetChecked(true);
    EXPECT_EQ(Shown(box), "on");
}

} // namespace
