// The dialog skeleton on a module of the test's own: the parts it plays and what each one's end does to
// the input, the widgets it owns (and takes off a root it only borrows), and a dialog with nothing to
// show.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/CFAnimation.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFDialog.h"
#include "engine/gui/CFMouse.h"
#include "tests/gui/GuiFixture.h"

namespace {

// Module "dlg": a body whose "show" (frames 0..3) and "hide" (4..7) take 0.4 s each, with the button
// "bt_go" as child 0 of object 1. "Common"/"snd_button" is the click sound every button adds.
const char* const DIALOG_SCRIPT = R"(
    int t = r.AddTexture("pic", "PICTURE");
    int panel = r.AddSprite("panel", t, 0, 0, 64, 64);
    int face = r.AddSprite("face", t, 0, 0, 40, 20);

    r.CreateModule("Common");
    r.CreateEffect("snd_button", 1, 100);
    r.CreateObjectGfx("none", 0);
    r.AddFrameGfx(-1, -1, 255, 255, 255, 255, 0, 0, 100, 100, 0, 0, 0, 0, 1, 0);

    r.CreateModule("dlg");
    r.CreateEffect("bt_go", 1, 100);
    r.CreateObjectGfx("face", 0);
    r.AddFrameGfx(-1, face, 255, 255, 255, 255, 0, 50, 100, 100, 0, 20, 10, 0, 2, 0);
    r.AddNamedPart("normal", 0, 0, 0);
    r.AddNamedPart("over", 0, 0, 0);
    r.AddNamedPart("down", 0, 0, 0);
    r.AddNamedPart("up", 0, 0, 0);
    r.CreateEffect("main", 8, 800);
    r.CreateObjectGfx("panel", 0);
    for (int f = 0; f < 8; f++)
        r.AddFrameGfx(-1, panel, 255, 255, 255, 255, 0, 0, 100, 100, 0, 32, 32, 0, 0, 0);
    r.CreateObjectGfx("widgets", 0);
    for (int f = 0; f < 8; f++)
        r.AddFrameGfx(-1, -1, 255, 255, 255, 255, 0, 0, 100, 100, 0, 0, 0, 0, 1, 0);
    r.SubstituteAnimation("dlg", "bt_go");
    r.AddNamedPart("show", 0, 3, 0);
    r.AddNamedPart("hide", 4, 7, 0);
)";

constexpr float PART_SECONDS = 0.4f;

class DialogTest : public GuiFixture {
protected:
    void SetUp() override {
        std::string script = DIALOG_SCRIPT;
        script.replace(script.find("PICTURE"), 7, GUI_TEST_PICTURE);
        Start(script);
    }
    // Runs the dialog's layer past the end of the part it plays, then its Step.
    static int PlayOut(CFDialog& dialog) {
        dialog.UpdateLayer(PART_SECONDS + 0.1f);
        return dialog.Step();
    }
};

struct ClickLog {
    int clicks = 0;
    int lastTag = -1;
    void OnClick(CFObject* sender, int) {
        ++clicks;
        lastTag = sender->GetTag();
    }
};

// Each part's end is reported once and sets the input: on after "show", off after "hide", and a closed
// dialog is finished; input goes off the moment it starts closing.
TEST_F(DialogTest, EachPartsEndIsReportedOnceAndSwitchesTheInput) {
    CFDialog dialog(Resources(), nullptr);
    EXPECT_EQ(dialog.GetPhase(), CFDialog::PHASE_IDLE);
    dialog.Open("dlg", "main", false, true);
    dialog.GetController()->Disable();
    EXPECT_EQ(dialog.GetPhase(), CFDialog::PHASE_SHOWING);
    dialog.UpdateLayer(0.1f);
    EXPECT_EQ(dialog.Step(), CFDialog::STEP_NONE) << "\"show\" still plays";
    EXPECT_FALSE(dialog.GetController()->IsEnabled());

    const struct {
        const char* name;
        void (*start)(CFDialog&);
        int step;
        int phase;
        bool input;
        bool finished;
    } cases[] = {
        {"show", [](CFDialog& d) { d.Show(); }, CFDialog::STEP_SHOWN, CFDialog::PHASE_RUNNING, true, false},
        {"hide", [](CFDialog& d) { d.Hide(); }, CFDialog::STEP_HIDDEN, CFDialog::PHASE_HIDDEN, false, false},
        {"show again", [](CFDialog& d) { d.Show(); }, CFDialog::STEP_SHOWN, CFDialog::PHASE_RUNNING, true, false},
        {"close", [](CFDialog& d) { d.Close(true); }, CFDialog::STEP_CLOSED, CFDialog::PHASE_CLOSING, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.start(dialog);
        if (c.finished) {
            EXPECT_FALSE(dialog.GetController()->IsEnabled()) << "no clicks while closing";
        }
        EXPECT_EQ(PlayOut(dialog), c.step);
        EXPECT_EQ(dialog.GetPhase(), c.phase);
        EXPECT_EQ(dialog.GetController()->IsEnabled(), c.input);
        EXPECT_EQ(dialog.IsFinished(), c.finished);
        EXPECT_EQ(dialog.Step(), CFDialog::STEP_NONE) << "reported once";
    }
    dialog.Show();
    EXPECT_EQ(PlayOut(dialog), CFDialog::STEP_NONE) << "a finished dialog stays finished";
}

// A widget bound to a child of the layout clicks with its tag once input is on, lives as long as the
// dialog, and leaves the borrowed root with it; a widget without a visual is not made.
TEST_F(DialogTest, WidgetsAreOwnedAndLeaveABorrowedRoot) {
    ClickLog log;
    auto dialog = std::make_unique<CFDialog>(Resources(), nullptr, Controller());
    dialog->Open("dlg", "main", false, true);
    EXPECT_EQ(dialog->GetController(), Controller());
    CFAnimation* visual = dialog->Child(1, 0);
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(dialog->Add<CFButton>(nullptr, 3, MakeDelegate(&log, &ClickLog::OnClick)), nullptr);
    CFButton* button = dialog->Add<CFButton>(visual, 7, MakeDelegate(&log, &ClickLog::OnClick));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(Controller()->HasObject(button));
    ASSERT_EQ(PlayOut(*dialog), CFDialog::STEP_SHOWN);

    float x, y, w, h;
    button->GetRect(&x, &y, &w, &h);
    ASSERT_GT(w, 0.0f);
    Press(x + w / 2, y + h / 2);
    Release(x + w / 2, y + h / 2);
    EXPECT_EQ(log.clicks, 1);
    EXPECT_EQ(log.lastTag, 7);

    dialog.reset();
    EXPECT_FALSE(Controller()->HasObject(button));
    Host()->RunFrames(1);
}

// A row of a list that shrinks: removing an owned widget takes it off the root at once and deletes it
// (the sanitizer build sees a second delete); a widget the dialog does not own only leaves the root.
TEST_F(DialogTest, RemovedWidgetsLeaveTheRootAndOnlyOwnedOnesAreDeleted) {
    CFDialog dialog(Resources(), nullptr, Controller());
    dialog.Open("dlg", "main", false, true);
    CFButton* row = dialog.Add<CFButton>(dialog.Child(1, 0), 0, nullptr);
    ASSERT_NE(row, nullptr);
    CFButton stranger(Resources());
    Controller()->AddObject(&stranger);
    dialog.Remove(row);
    dialog.Remove(&stranger);
    dialog.Remove(nullptr);
    EXPECT_FALSE(Controller()->HasObject(row));
    EXPECT_FALSE(Controller()->HasObject(&stranger));
    Host()->RunFrames(1);
}

// Without a resource manager, or with a module that is not there, nothing plays: every part ends at
// once, children are not there, and the dialog still closes.
TEST_F(DialogTest, DialogWithNothingToShowStillRunsAndCloses) {
    for (CFResource* resources : {static_cast<CFResource*>(nullptr), Resources()}) {
        SCOPED_TRACE(resources == nullptr ? "no resources" : "no module");
        CFDialog dialog(resources, nullptr);
        EXPECT_EQ(dialog.Step(), CFDialog::STEP_NONE) << "nothing opened yet";
        dialog.Open("no_such_module", "main", false, false);
        EXPECT_EQ(dialog.Child(0, 0), nullptr);
        EXPECT_EQ(dialog.Step(), CFDialog::STEP_SHOWN);
        dialog.Close(true);
        EXPECT_EQ(dialog.Step(), CFDialog::STEP_CLOSED);
        EXPECT_TRUE(dialog.IsFinished());
        dialog.Render(true);
    }
}

} // namespace

namespace {

// Reads what the skeleton makes of each frame's key and mouse, as a dialog does in its update.
struct CloseWatch {
    CHeadlessHost* host = nullptr;
    CFMouse* mouse = nullptr;
    std::vector<int> keys;
    std::vector<bool> wayOut;
    void Frame(float) {
        keys.push_back(CFDialog::ClosingKey(host));
        wayOut.push_back(CFDialog::IsWayOut(host, mouse));
    }
};

// The keys that close a dialog: Escape cancels, Enter confirms, Alt+Enter (the display switch) and other
// keys close nothing; the way out of a window without a close button is Escape or a released button.
TEST_F(DialogTest, EscapeCancelsEnterConfirmsAndAReleasedButtonIsAWayOut) {
    CloseWatch watch{Host(), Engine()->GetMouse(), {}, {}};
    Engine()->m_updateEvent += MakeDelegate(&watch, &CloseWatch::Frame);
    struct Case {
        const char* name;
        int key;
        bool alt;
        int result;
        bool wayOut;
    };
    const Case cases[] = {
        {"Escape", HOST_KEY_ESCAPE, false, CFDialog::RESULT_CANCEL, true},
        {"Enter", HOST_KEY_ENTER, false, CFDialog::RESULT_OK, false},
        {"Alt+Enter", HOST_KEY_ENTER, true, CFDialog::RESULT_NONE, false},
        {"a letter", HOST_KEY_A, false, CFDialog::RESULT_NONE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.alt) {
            Host()->KeyDown(HOST_KEY_ALT);
            Host()->RunFrames(1);
        }
        watch.keys.clear();
        watch.wayOut.clear();
        Host()->KeyDown(c.key);
        Host()->RunFrames(1);
        Host()->KeyUp(c.key);
        if (c.alt) {
            Host()->KeyUp(HOST_KEY_ALT);
        }
        Host()->RunFrames(1);
        ASSERT_EQ(watch.keys.size(), 2u);
        EXPECT_EQ(watch.keys[0], c.result);
        EXPECT_EQ(watch.wayOut[0], c.wayOut);
        EXPECT_EQ(watch.keys[1], CFDialog::RESULT_NONE) << "the key counts in its own frame only";
    }
    watch.wayOut.clear();
    Host()->ButtonDown(1);
    Host()->RunFrames(1);
    Host()->ButtonUp(1);
    Host()->RunFrames(1);
    ASSERT_EQ(watch.wayOut.size(), 2u);
    EXPECT_FALSE(watch.wayOut[0]) << "pressed, not yet released";
    EXPECT_TRUE(watch.wayOut[1]);
    EXPECT_EQ(CFDialog::ClosingKey(nullptr), CFDialog::RESULT_NONE);
    Engine()->m_updateEvent.Clear();
}

} // namespace
