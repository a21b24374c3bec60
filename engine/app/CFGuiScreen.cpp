// Dialog screens.
#include "engine/app/CFGuiScreen.h"

#include <cstring>
#include <memory>

#include "engine/app/CFEngine.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFResource.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFCheckBox.h"
#include "engine/gui/CFObjectController.h"
#include "engine/gui/CFSlider.h"
#include "platform/host/CLogger.h"

constexpr CLogger LOG("GuiScreen");

namespace {

// compare takes at most strlen(prefix) leading characters of name, so a name shorter than the
// prefix (e.g. "bt") never matches "bt_"; an empty prefix matches every name.
bool HasPrefix(const std::string& name, const char* prefix) {
    return name.compare(0, std::strlen(prefix), prefix) == 0;
}

// The result a standard button's name stands for, 0 for any other name.
int StandardResult(const char* name) {
    const struct {
        const char* name;
        int result;
    } standard[] = {{"bt_ok", CFGuiScreen::RESULT_OK},
                    {"bt_yes", CFGuiScreen::RESULT_YES},
                    {"bt_no", CFGuiScreen::RESULT_NO},
                    {"bt_cancel", CFGuiScreen::RESULT_CANCEL}};
    for (const auto& s : standard) {
        // Only a full match counts: "bt_ok2" gives 0 and its button is left to the owner.
        if (std::strcmp(name, s.name) == 0) {
            return s.result;
        }
    }
    return 0;
}

// Gives a new button or check box its look: the layout's child when given, else its own animation.
void Dress(CFAnimatedObject* widget, CFAnimation* visual, const char* module, const std::string& effect) {
    // A given visual comes from Build's fromMain walk and is attached as it stands; otherwise a
    // new animation is made from the module and effect names.
    if (visual != nullptr) {
        widget->AttachAnimation(visual);
    } else {
        widget->AddAnimation(module, effect.c_str());
    }
}

} // namespace

// The screen base has already run by now and created the controller, so GetController is usable
// while the dialog member is built.
CFGuiScreen::CFGuiScreen() : m_dialog(nullptr, nullptr, GetController()) {}

// The dialog member takes its widgets off the screen's root and deletes them with the body and the layer.
CFGuiScreen::~CFGuiScreen() = default;

// The screen and its dialog are kept on the same manager, since widgets read m_resource and the
// dialog loads from its own.
void CFGuiScreen::SetResource(CFResource* resource) {
    m_resource = resource;
    m_dialog.SetResources(resource);
}

CFResource* CFGuiScreen::Resources() {
    // The engine's manager is taken only when an engine exists; otherwise this stays null and each
    // later call tries again.
    if (m_resource == nullptr && CFEngine::GetExisting() != nullptr) {
        SetResource(CFEngine::GetExisting()->GetResources());
    }
    return m_resource;
}

int CFGuiScreen::GetState() const {
    // Finished wins over any phase, and a phase not listed here (before the first show) reads as
    // built.
    if (m_dialog.IsFinished()) {
        return STATE_FINISHED;
    }
    switch (m_dialog.GetPhase()) {
    case CFDialog::PHASE_SHOWING:
        return STATE_SHOWING;
    case CFDialog::PHASE_RUNNING:
        return STATE_SHOWN;
    case CFDialog::PHASE_HIDING:
        return STATE_HIDING;
    case CFDialog::PHASE_HIDDEN:
        return STATE_HIDDEN;
    case CFDialog::PHASE_CLOSING:
        return STATE_CLOSING;
    default:
        return STATE_BUILT;
    }
}

void CFGuiScreen::Build(const char* module, bool fromMain) {
    // The name is set first because Load and FindModule look the module up by GetName; the body is
    // loaded before any widget so the fromMain walk has children to read.
    SetName(module);
    m_builtFromMain = fromMain ? 1 : 0;
    CFResource* resources = Resources();
    m_dialog.Load(GetName(), "main", false);
    CFAnimation* main = m_dialog.GetLayout();
    if (!fromMain) {
        // Without a resource manager or a matching module no widget is made, and
        // SetupStandardButtons will then finish the dialog at once.
        const CModule* found = resources != nullptr ? resources->FindModule(GetName()) : nullptr;
        if (found != nullptr) {
            // Widgets are made from a copy of the names: building them may not touch the module, but the
            // list must not move under the walk either way.
            std::vector<std::string> effects;
            for (const CFEffect& effect : found->effects) {
                effects.push_back(effect.name);
            }
            for (const std::string& effect : effects) {
                AddWidget(nullptr, GetName(), effect);
            }
        }
    } else {
        // Every object of the body and each of its substituted children is visited, e.g. an object
        // with count 2 yields children (object, 0) and (object, 1).
        for (int object = 0; object < main->GetObjectCount(); ++object) {
            const int count = main->CountSubstituted(object);
            for (int n = 0; n < count; ++n) {
                CFAnimation* child = main->GetSubstituted(object, n);
                if (child == nullptr) {
                    // Only the first missing child of this dialog is logged; later ones are
                    // skipped silently.
                    if (m_missingChildLogged == 0) {
                        m_missingChildLogged = 1;
                        LOG.Error(m_hge, "dialog %s lacks child %d of object %d; no widget for it", GetName(), n,
                                  object);
                    }
                    continue;
                }
                // The child's own effect name picks the widget kind; no module is passed because
                // the visual is given.
                AddWidget(child, nullptr, child->GetEffectName());
            }
        }
    }
    // Input is off once every widget exists, so nothing is clicked before "show" ends.
    GetController()->Disable();
}

// A widget for a visual named effect: the child animation `visual` when given, else a new animation of
// (module, effect). Names without a widget prefix are not widgets.
void CFGuiScreen::AddWidget(CFAnimation* visual, const char* module, const std::string& effect) {
    if (HasPrefix(effect, "bt_")) {
        auto button = std::make_unique<CFButton>(m_resource);
        Dress(button.get(), visual, module, effect);
        // The click sound comes after the look, so the look gives the button its rectangle and name.
        button->AddClickSound();
        // Keep hands ownership to the dialog and returns the raw pointer that the list holds.
        m_buttons.push_back(m_dialog.Keep(std::move(button)));
    } else if (HasPrefix(effect, "cb_")) {
        auto box = std::make_unique<CFCheckBox>(m_resource);
        Dress(box.get(), visual, module, effect);
        m_checkBoxes.push_back(m_dialog.Keep(std::move(box)));
    } else if (HasPrefix(effect, "sl_")) {
        // A slider also takes the controller's mouse and is dressed through its track rather than
        // Dress.
        auto slider = std::make_unique<CFSlider>(m_resource, GetController()->GetMouse());
        if (visual != nullptr) {
            slider->AttachTrack(visual);
        } else {
            slider->AddTrack(module, effect.c_str());
        }
        m_sliders.push_back(m_dialog.Keep(std::move(slider)));
    }
}

void CFGuiScreen::StopMain(const char* part) {
    CFAnimation* main = m_dialog.GetLayout();
    if (main == nullptr) {
        if (m_noBodyLogged == 0) {
            m_noBodyLogged = 1;
            LOG.Error(m_hge, "dialog %s has no body to play %s on; it was never built", GetName(), part);
        }
        return;
    }
    main->Stop(false);
}

void CFGuiScreen::Show() {
    StopMain("show");
    m_dialog.Show();
}

void CFGuiScreen::Hide() {
    StopMain("hide");
    m_dialog.Hide();
}

void CFGuiScreen::Close(int nextScreen, bool atOnce) {
    // The next screen is stored before either branch, so both the immediate Finish and the later
    // one from Update request it.
    m_nextScreen = nextScreen;
    if (atOnce) {
        // A closing dialog takes no more clicks: a second one would overwrite the result.
        GetController()->Disable();
        if (CFAnimation* main = m_dialog.GetLayout()) {
            main->Stop(false);
        }
        Finish();
        return;
    }
    StopMain("hide");
    // On this path Update finishes the dialog once its step reports STEP_CLOSED.
    m_dialog.Close(false);
}

void CFGuiScreen::Finish() {
    // Outside its own Update an owner-driven dialog only marks the finish; Update calls Finish
    // again with m_inOwnUpdate set, and that call goes through.
    if (m_ownerDriven != 0 && m_inOwnUpdate == 0) {
        // Closed now, the parent's children walk would free the dialog before its owner looks at it.
        m_finishPending = 1;
        return;
    }
    m_finishPending = 0;
    SetClosed(true);
    m_dialog.Finish();
    CFEngine* engine = CFEngine::GetExisting();
    // A screen is requested only for a next screen other than -1 and only when an engine with a
    // screen queue exists.
    if (m_nextScreen != -1 && engine != nullptr && engine->GetScreenQueue() != nullptr) {
        engine->GetScreenQueue()->RequestScreen(m_nextScreen);
    }
}

void CFGuiScreen::SetupStandardButtons(int nextScreen, bool atOnce) {
    m_nextScreen = nextScreen;
    m_closeAtOnce = atOnce ? 1 : 0;
    // A repeated call updates the next screen and atOnce but subscribes no second handler; the
    // count is still made each time, so a dialog without standard buttons is reported and finished
    // on every call.
    const bool subscribed = m_standardButtonsSet != 0;
    m_standardButtonsSet = 1;
    int closing = 0;
    for (CFButton* button : m_buttons) {
        const int result = StandardResult(button->GetName());
        if (result == 0) {
            continue;
        }
        ++closing;
        if (!subscribed) {
            // The tag carries the result that OnButtonClick copies into the screen result.
            button->SetTag(result);
            button->m_clickEvent += MakeDelegate(this, &CFGuiScreen::OnButtonClick);
        }
    }
    if (closing == 0) {
        LOG.Error(m_hge,
                  "dialog %s has no bt_ok, bt_yes, bt_no or bt_cancel button and could never "
                  "close; it finishes at once",
                  GetName());
        // For an owner-driven dialog this only sets the pending flag, so it closes in its first
        // Update.
        Finish();
    }
}

void CFGuiScreen::OnButtonClick(CFObject* sender, int) {
    const int state = GetState();
    // Clicks after the first closing one are ignored, so the first button's result stands.
    if (state == STATE_CLOSING || state == STATE_FINISHED || m_finishPending != 0) {
        return;
    }
    // The parent copies this result when it files the closed child.
    GetOwnResult().value = sender->GetTag();
    Close(m_nextScreen, m_closeAtOnce != 0);
}

void CFGuiScreen::SetTextVariable(const char* suffix, const wchar_t* text) {
    // E.g. a dialog named "Quit" with "_title" sets the entry "Quit_title"; the log covers both a
    // missing manager and a failed SetTextW.
    std::string key = std::string(GetName()) + suffix;
    CFResource* resources = Resources();
    if (resources == nullptr || !resources->SetTextW(key.c_str(), text)) {
        LOG.Error(m_hge, "no text entry %s for dialog %s", key.c_str(), GetName());
    }
}

void CFGuiScreen::SetTitle(const wchar_t* text) {
    SetTextVariable("_title", text);
}

void CFGuiScreen::SetPrompt(const wchar_t* text) {
    SetTextVariable("_prompt", text);
}

void CFGuiScreen::ShowModal(CFGuiScreen* dialog) {
    if (dialog == nullptr) {
        return;
    }
    // This screen goes inactive before the child is added; AddChild files a running result for the
    // child's name, and the base Update makes this screen active again once no child is active.
    SetActive(false);
    AddChild(dialog);
    dialog->SetVisible(true);
    dialog->SetActive(true);
    dialog->Show();
}

CFGuiScreen* CFGuiScreen::ShowMessage(const char* module) {
    auto* dialog = new CFGuiScreen();
    dialog->SetResource(Resources());
    // Marked owner-driven before Build and SetupStandardButtons, so a dialog without standard
    // buttons is not closed before the caller holds the pointer.
    dialog->m_ownerDriven = 1;
    dialog->Build(module, true);
    // No next screen is requested, and a click plays "hide" before the dialog finishes.
    dialog->SetupStandardButtons(-1, false);
    ShowModal(dialog);
    return dialog;
}

CFGuiScreen* CFGuiScreen::ShowMessage(const char* module, const wchar_t* title) {
    CFGuiScreen* dialog = ShowMessage(module);
    // The title is set after the dialog is already showing.
    dialog->SetTitle(title);
    return dialog;
}

CFGuiScreen* CFGuiScreen::ShowMessage(const char* module, const wchar_t* title, const wchar_t* prompt) {
    CFGuiScreen* dialog = ShowMessage(module, title);
    dialog->SetPrompt(prompt);
    return dialog;
}

void CFGuiScreen::Update(float dt) {
    // The outer flag is saved and restored, so a nested Update does not clear the flag of a call
    // that is still running.
    const u8 outer = m_inOwnUpdate;
    m_inOwnUpdate = 1;
    // The base is skipped when the parent's walk already ran it in the current update pass, while
    // the layer and the state steps below run on every call.
    if (!HasUpdatedThisFrame()) {
        CFScreen::Update(dt);
    }
    m_dialog.UpdateLayer(dt);
    // A finish deferred by Finish runs here, where m_inOwnUpdate is set.
    if (m_finishPending != 0) {
        Finish();
    }
    // Showing and hiding switch the input themselves; a closing dialog finishes here.
    if (m_dialog.Step() == CFDialog::STEP_CLOSED) {
        SetClosed(true);
        GetController()->Disable();
        if (CFAnimation* main = m_dialog.GetLayout()) {
            // Unlike Close, the body is stopped with true here.
            main->Stop(true);
        }
        Finish();
    }
    m_inOwnUpdate = outer;
}

void CFGuiScreen::Render() {
    if (!HasRenderedThisFrame()) {
        CFScreen::Render();
    }
    // The dialog's layer renders on every call, even when the base was skipped.
    m_dialog.Render(false);
}
