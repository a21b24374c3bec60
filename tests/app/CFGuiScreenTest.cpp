// Dialog screens on modules of the test's own: built from the body's children or from the module's
// effects, input only once "show" has ended, standard buttons and their results, closing (with "hide" or
// at once), dialogs their owner drives (once per frame, forgotten the frame they close), and dialogs that
// could never close.
#include <string>
#include <vector>

#include "engine/app/CFGuiScreen.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFAnimation.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFCheckBox.h"
#include "engine/gui/CFSlider.h"
#include "tests/gui/GuiFixture.h"

namespace {

// Module "msg": a body whose "show" and "hide" take 0.3 s each, with the buttons "bt_ok", "bt_cancel" and
// "bt_help" and a decoration standing in for its objects. Module "plain": the same widgets as effects of
// their own, beside a check box, a slider track and an effect that is no widget. Module "bare": a body
// without a closing button. "Common"/"snd_button" clicks on "down".
const char* const DIALOG_SCRIPT = R"(
    int t = r.AddTexture("pic", "PICTURE");
    int panel = r.AddSprite("panel", t, 0, 0, 64, 64);
    int face = r.AddSprite("face", t, 0, 0, 40, 20);
    r.AddSound("click", "CLICK");
    r.AddText("msg_title", -1, 0, 0, 0, 0);
    r.AddText("msg_prompt", -1, 0, 0, 0, 0);

    r.CreateModule("Common");
    r.CreateEffect("snd_button", 2, 200);
    r.CreateObjectSfx("click", 0);
    r.AddFrameSfx(0, 100, 1);
    r.AddFrameSfx(0, 0, 0);
    r.AddNamedPart("down", 0, 1, 0);
    r.AddNamedPart("normal", 1, 1, 0);
    r.AddNamedPart("disabled", 1, 1, 0);
    r.AddNamedPart("enter", 1, 1, 0);
    r.AddNamedPart("leave", 1, 1, 0);
    r.AddNamedPart("over", 1, 1, 0);
    r.AddNamedPart("up", 1, 1, 0);

    r.CreateModule("msg");
    Body(r, panel, "msg", true);
    Button(r, face, "bt_ok", -60, 50);
    Button(r, face, "bt_cancel", 60, 50);
    Button(r, face, "bt_help", 0, -50);
    Button(r, face, "deco", 0, 0);

    r.CreateModule("plain");
    Body(r, panel, "", false);
    Button(r, face, "bt_yes", -60, 50);
    Button(r, face, "bt_no", 60, 50);
    Button(r, face, "cb_sound", 0, -50);
    Button(r, face, "other", 0, 0);
    r.CreateEffect("sl_volume", 2, 200);
    r.CreateObjectGfx("thumb", 0);
    r.AddFrameGfx(-1, face, 255, 255, 255, 255, -100, 100, 100, 100, 0, 5, 5, 0, 0, 0);
    r.AddFrameGfx(-1, face, 255, 255, 255, 255, 100, 100, 100, 100, 0, 5, 5, 0, 0, 0);
    r.CreateObjectGfx("body", 0);
    r.AddFrameGfx(-1, face, 255, 255, 255, 255, 0, 100, 100, 100, 0, 20, 10, 0, 0, 0);
    r.AddFrameGfx(-1, face, 255, 255, 255, 255, 0, 100, 100, 100, 0, 20, 10, 0, 0, 0);

    r.CreateModule("bare");
    Body(r, panel, "", false);
}

// A body of 8 frames: "show" 0..3, "hide" 4..7; object 1 stands in for the module's buttons.
void Body(CFResource@ r, int panel, string@ module, bool children)
{
    r.CreateEffect("main", 8, 800);
    r.CreateObjectGfx("panel", 0);
    for (int f = 0; f < 8; f++)
        r.AddFrameGfx(-1, panel, 255, 255, 255, 255, 0, 0, 100, 100, 0, 32, 32, 0, 0, 0);
    r.CreateObjectGfx("widgets", 0);
    for (int f = 0; f < 8; f++)
        r.AddFrameGfx(-1, -1, 255, 255, 255, 255, 0, 0, 100, 100, 0, 0, 0, 0, 1, 0);
    if (children)
    {
        r.SubstituteAnimation(module, "bt_ok");
        r.SubstituteAnimation(module, "bt_cancel");
        r.SubstituteAnimation(module, "bt_help");
        r.SubstituteAnimation(module, "deco");
    }
    r.AddNamedPart("show", 0, 3, 0);
    r.AddNamedPart("hide", 4, 7, 0);
}

// A 40 x 20 button visual at (x, y) from the screen centre with every mouse part on its one frame.
void Button(CFResource@ r, int face, string@ name, float x, float y)
{
    r.CreateEffect(name, 1, 100);
    r.CreateObjectGfx("face", 0);
    r.AddFrameGfx(-1, face, 255, 255, 255, 255, x, y, 100, 100, 0, 20, 10, 0, 2, 0);
    r.AddNamedPart("normal", 0, 0, 0);
    r.AddNamedPart("disabled", 0, 0, 0);
    r.AddNamedPart("enter", 0, 0, 0);
    r.AddNamedPart("leave", 0, 0, 0);
    r.AddNamedPart("over", 0, 0, 0);
    r.AddNamedPart("down", 0, 0, 0);
    r.AddNamedPart("up", 0, 0, 0);
    r.AddNamedPart("on", 0, 0, 0);
    r.AddNamedPart("off", 0, 0, 0);
)";

// A screen that drives a ShowMessage dialog the way the contract says: Update and Render once per frame
// from its own update and render, and the pointer forgotten as soon as the dialog reports closed.
struct DialogOwner {
    CFGuiScreen* dialog = nullptr;
    int closedFrames = 0;
    void OnUpdate(float dt) {
        if (dialog != nullptr) {
            dialog->Update(dt);
            if (dialog->IsClosed()) {
                dialog = nullptr;
                ++closedFrames;
            }
        }
    }
    void OnRender() {
        if (dialog != nullptr) {
            dialog->Render();
        }
    }
};

struct Counter {
    int count = 0;
    void OnUpdate(float) { ++count; }
    void OnRender() { ++count; }
};

class GuiScreenTest : public GuiFixture {
protected:
    void SetUp() override {
        std::string script = DIALOG_SCRIPT;
        script.replace(script.find("PICTURE"), 7, GUI_TEST_PICTURE);
        script.replace(script.find("CLICK"), 5, std::string(RW_GAME_DIR) + "/sfx/sounds/click.ogg");
        // The helper functions close the script's entry function and open their own.
        Start(script);
        // The current screen is a dialog screen that owns the test's dialogs.
        Queue()->build = [](int) -> CFScreen* { return new CFGuiScreen(); };
        Queue()->RequestScreen(1);
        Host()->RunFrames(1);
        m_parent = static_cast<CFGuiScreen*>(Engine()->GetScreen());
        m_parent->m_updateEvent += MakeDelegate(&m_owner, &DialogOwner::OnUpdate);
        m_parent->m_renderEvent += MakeDelegate(&m_owner, &DialogOwner::OnRender);
    }
    CTestScreenQueue* Queue() const { return static_cast<CTestScreenQueue*>(Engine()->GetScreenQueue()); }
    static CFButton* Find(const CFGuiScreen& dialog, const char* name) {
        for (CFButton* button : dialog.GetButtons()) {
            if (std::string(button->GetName()) == name) {
                return button;
            }
        }
        return nullptr;
    }
    void Click(CFButton* button) {
        ASSERT_NE(button, nullptr);
        float x, y, w, h;
        button->GetRect(&x, &y, &w, &h);
        Press(x + w / 2, y + h / 2);
        Release(x + w / 2, y + h / 2);
    }
    // Runs frames until the owner's dialog has left "show" (at most 2 s).
    void WaitShown() {
        for (int i = 0;
             i < 120 && m_owner.dialog != nullptr && m_owner.dialog->GetState() == CFGuiScreen::STATE_SHOWING; ++i) {
            Host()->RunFrames(1);
        }
    }
    int Clicks() const {
        int count = 0;
        for (const CHeadlessHost::SoundCall& call : Host()->GetSoundCalls()) {
            count += call.op == "PlayEffect" ? 1 : 0;
        }
        return count;
    }
    const CFScreenResult* Filed(const char* name) const {
        for (const CFScreenResult& result : m_parent->GetResults()) {
            if (result.name == name) {
                return &result;
            }
        }
        return nullptr;
    }

    CFGuiScreen* m_parent = nullptr;
    DialogOwner m_owner;
};

TEST_F(GuiScreenTest, BuildsWidgetsFromTheBodyOrFromTheModule) {
    CFGuiScreen fromMain;
    fromMain.Build("msg", true);
    EXPECT_STREQ(fromMain.GetName(), "msg");
    ASSERT_EQ(fromMain.GetButtons().size(), 3u) << "bt_ok, bt_cancel, bt_help; the decoration is no widget";
    EXPECT_EQ(fromMain.GetButtons()[0]->GetAttached().front(), fromMain.GetMainAnimation()->GetSubstituted(1, 0));
    EXPECT_FALSE(fromMain.GetController()->IsEnabled()) << "input waits for \"show\"";

    CFGuiScreen plain;
    plain.Build("plain", false);
    ASSERT_EQ(plain.GetButtons().size(), 2u);
    EXPECT_STREQ(plain.GetButtons()[0]->GetName(), "bt_yes");
    EXPECT_EQ(plain.GetCheckBoxes().size(), 1u);
    ASSERT_EQ(plain.GetSliders().size(), 1u);
    EXPECT_EQ(plain.GetSliders()[0]->GetTracks().front()->GetEffectName(), "sl_volume");
    for (CFButton* button : plain.GetButtons()) {
        ASSERT_EQ(button->GetOwned().size(), 2u);
        EXPECT_EQ(button->GetOwned()[1]->GetEffectName(), "snd_button") << "every button clicks";
    }

    CFGuiScreen none;
    none.Build("no_such_module", false);
    EXPECT_TRUE(none.GetButtons().empty());
}

// The message dialog's whole life: no clicks while "show" plays, ok gives 3 and plays "hide", a second
// click while "hide" plays changes nothing, and the dialog finishes when "hide" ends without asking for
// a screen; its owner forgets it in that frame and the parent files the result and becomes active.
TEST_F(GuiScreenTest, MessageDialogClosesWithTheButtonClickedFirst) {
    m_owner.dialog = m_parent->ShowMessage("msg");
    CFGuiScreen* dialog = m_owner.dialog;
    EXPECT_FALSE(m_parent->IsActive());
    EXPECT_EQ(dialog->GetState(), CFGuiScreen::STATE_SHOWING);
    Host()->ClearSoundCalls();
    Click(Find(*dialog, "bt_ok"));
    EXPECT_EQ(dialog->GetOwnResult().value, 0) << "no input while \"show\" plays";
    EXPECT_EQ(Clicks(), 0);
    WaitShown();
    ASSERT_EQ(dialog->GetState(), CFGuiScreen::STATE_SHOWN);
    Click(Find(*dialog, "bt_help"));
    EXPECT_EQ(Find(*dialog, "bt_help")->GetTag(), 0) << "not a standard button";
    EXPECT_EQ(dialog->GetState(), CFGuiScreen::STATE_SHOWN);
    Click(Find(*dialog, "bt_ok"));
    EXPECT_EQ(Clicks(), 2) << "one click sound per press";
    EXPECT_EQ(dialog->GetOwnResult().value, CFGuiScreen::RESULT_OK);
    EXPECT_EQ(dialog->GetState(), CFGuiScreen::STATE_CLOSING);
    Click(Find(*dialog, "bt_cancel"));
    EXPECT_EQ(dialog->GetOwnResult().value, CFGuiScreen::RESULT_OK) << "a click during \"hide\" is ignored";
    for (int i = 0; i < 60 && m_owner.dialog != nullptr; ++i) {
        Host()->RunFrames(1);
    }
    EXPECT_EQ(m_owner.dialog, nullptr);
    EXPECT_EQ(m_owner.closedFrames, 1);
    Host()->RunFrames(1);
    EXPECT_TRUE(m_parent->GetChildren().empty());
    EXPECT_TRUE(m_parent->IsActive());
    const CFScreenResult* result = Filed("msg");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->value, CFGuiScreen::RESULT_OK);
    EXPECT_EQ(result->state, 0);
    EXPECT_EQ(Queue()->created, (std::vector<int>{0, 1})) << "no screen requested";
}

// The dialog is reached by its parent's children walk and by its owner: its screen base still runs
// once per frame, for updates and for drawing.
TEST_F(GuiScreenTest, OwnerDrivenDialogRunsItsScreenBaseOncePerFrame) {
    m_owner.dialog = m_parent->ShowMessage("msg");
    Counter updates;
    Counter renders;
    m_owner.dialog->m_updateEvent += MakeDelegate(&updates, &Counter::OnUpdate);
    m_owner.dialog->m_renderEvent += MakeDelegate(&renders, &Counter::OnRender);
    Host()->RunFrames(5);
    EXPECT_EQ(updates.count, 5);
    EXPECT_EQ(renders.count, 5);
    m_owner.dialog->Update(0.0f); // outside any frame: a pass of its own
    EXPECT_EQ(updates.count, 6);
}

// A standard button that closes at once does so in the parent's children walk; the dialog still
// closes only in its own update, so its owner sees it closed before the parent frees it.
TEST_F(GuiScreenTest, OwnerForgetsADialogThatClosesAtOnce) {
    m_owner.dialog = m_parent->ShowMessage("msg", L"Well done", L"On to the next");
    EXPECT_EQ(std::wstring(Resources()->GetText("msg_title")), L"Well done");
    EXPECT_EQ(std::wstring(Resources()->GetText("msg_prompt")), L"On to the next");
    m_owner.dialog->SetupStandardButtons(-1, true);
    WaitShown();
    Click(Find(*m_owner.dialog, "bt_cancel"));
    EXPECT_EQ(m_owner.dialog, nullptr) << "forgotten in the frame of the click";
    EXPECT_EQ(m_owner.closedFrames, 1);
    Host()->RunFrames(2);
    EXPECT_TRUE(m_parent->GetChildren().empty());
    ASSERT_NE(Filed("msg"), nullptr);
    EXPECT_EQ(Filed("msg")->value, CFGuiScreen::RESULT_CANCEL);
}

TEST_F(GuiScreenTest, CloseAtOnceRequestsTheNextScreen) {
    CFGuiScreen dialog;
    dialog.Build("plain", false);
    dialog.Close(5, true);
    EXPECT_TRUE(dialog.IsClosed());
    EXPECT_EQ(dialog.GetState(), CFGuiScreen::STATE_FINISHED);
    EXPECT_FALSE(Queue()->IsEmpty());
    Queue()->build = nullptr;
    Host()->RunFrames(1);
    EXPECT_EQ(Queue()->created.back(), 5);
}

// A dialog without a closing button would keep its parent inactive for good: it is reported and
// finishes at once (a message dialog in its owner's first update of it).
TEST_F(GuiScreenTest, DialogWithoutAStandardButtonFinishesAtOnce) {
    CFGuiScreen dialog;
    dialog.Build("bare", false);
    dialog.SetupStandardButtons(-1, false);
    EXPECT_TRUE(dialog.IsClosed());
    EXPECT_EQ(CountLog("[E] GuiScreen: dialog bare has no bt_ok"), 1);

    m_owner.dialog = m_parent->ShowMessage("bare");
    Host()->RunFrames(1);
    EXPECT_EQ(m_owner.dialog, nullptr);
    Host()->RunFrames(1);
    EXPECT_TRUE(m_parent->IsActive());
    EXPECT_TRUE(m_parent->GetChildren().empty());
    EXPECT_EQ(CountLog("[E] GuiScreen: dialog bare has no bt_ok"), 2);
}

// Missing parts of the layout: a body without "show" lets input on at the next update, and a dialog
// played before it was built says so once.
TEST_F(GuiScreenTest, MissingLayoutIsReportedAndDoesNotStopTheDialog) {
    CFGuiScreen unbuilt;
    unbuilt.Show();
    unbuilt.Hide();
    unbuilt.Update(0.1f);
    EXPECT_EQ(unbuilt.GetState(), CFGuiScreen::STATE_HIDDEN);
    EXPECT_EQ(CountLog("[E] GuiScreen: dialog  has no body"), 1);

    CFGuiScreen dialog;
    dialog.Build("no_such_module", true);
    dialog.Show();
    dialog.Update(0.1f);
    EXPECT_EQ(dialog.GetState(), CFGuiScreen::STATE_SHOWN);
    EXPECT_TRUE(dialog.GetController()->IsEnabled());
}

} // namespace
