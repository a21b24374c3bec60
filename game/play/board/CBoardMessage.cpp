// The board message window: button search in its layout, the show / wait / hide phases and the result.
#include "game/play/board/CBoardMessage.h"

#include <memory>

#include "engine/assets/CFAnimation.h"
#include "engine/gui/CFButton.h"
#include "game/play/scene/PlayServices.h"

namespace {

// Index of the layout object whose children are searched for the usual button names;
// FindButtonPart matches it against each child's parent object index.
constexpr int BUTTON_OBJECT = 0;
// Searched for the first button only when the layout has more than two objects and object 0 gave
// no first button.
constexpr int SPARE_BUTTON_OBJECT = 2;
// Searched for the second button, under "bt_cancel", only when object 0 had no "bt_continue" and
// the layout has more than three objects.
constexpr int CANCEL_OBJECT = 3;

} // namespace

// The effect is loaded first, because every search below walks the loaded layout's children.
CBoardMessage::CBoardMessage(const char* module, const char* effect)
    : m_dialog(PlayServices::Resources(), PlayServices::Mouse()) {
    m_dialog.Load(module, effect, false);
    CFAnimation* window = m_dialog.GetLayout();

    // Layouts name their buttons in several ways; the first name found wins.
    m_buttonParts[0] = FindButtonPart(BUTTON_OBJECT, "bt_ok");
    // The second slot has a single name on object 0; its only fallback is "bt_cancel" on the
    // cancel object further down.
    m_buttonParts[1] = FindButtonPart(BUTTON_OBJECT, "bt_continue");
    // Each fallback name is tried only while the first slot is still empty, so the earliest name
    // in the list that exists wins.
    for (const char* name : {"bt", "bt_play", "bt_try_again"}) {
        if (m_buttonParts[0] == nullptr) {
            m_buttonParts[0] = FindButtonPart(BUTTON_OBJECT, name);
        }
    }
    // The object count guards the index: with three objects, indices 0 to 2 exist and the spare
    // object may be searched.
    if (window->GetObjectCount() > SPARE_BUTTON_OBJECT) {
        for (const char* name : {"bt_ok", "bt_replay"}) {
            if (m_buttonParts[0] == nullptr) {
                m_buttonParts[0] = FindButtonPart(SPARE_BUTTON_OBJECT, name);
            }
        }
    }
    // With four or more objects, a layout that has no "bt_continue" may still offer a second
    // button as "bt_cancel" on object 3.
    if (m_buttonParts[1] == nullptr && window->GetObjectCount() > CANCEL_OBJECT) {
        m_buttonParts[1] = FindButtonPart(CANCEL_OBJECT, "bt_cancel");
    }

    // Decided before the face substitution below, which only swaps non-null parts, so the
    // substitution never changes this flag.
    m_noButtons = m_buttonParts[0] == nullptr && m_buttonParts[1] == nullptr;
    if (m_noButtons) {
        // A buttonless window just plays its layout once; Update finishes the dialog when that
        // play stops, instead of stepping through show and hide.
        window->Play(false);
    } else {
        m_dialog.Show();
    }
    // A button part that wraps its face: the face is what the player clicks.
    for (CFAnimation*& part : m_buttonParts) {
        // Only the first substituted child at index 0 is taken. It is reset to frame 0 so the face
        // starts from its first frame.
        if (part != nullptr && part->CountSubstituted(0) > 0) {
            part = part->GetSubstituted(0, 0);
            part->SetFrame(0.0f, true, false);
        }
    }
}

// Any dialog phase other than running or closing is reported as PHASE_SHOWING.
int CBoardMessage::GetPhase() const {
    if (m_noButtons) {
        return PHASE_NO_BUTTONS;
    }
    switch (m_dialog.GetPhase()) {
    case CFDialog::PHASE_RUNNING:
        return PHASE_WAITING;
    case CFDialog::PHASE_CLOSING:
        return PHASE_HIDING;
    default:
        return PHASE_SHOWING;
    }
}

// Returns the first child of the layout that matches both the object index and the effect name, or
// null when none does.
CFAnimation* CBoardMessage::FindButtonPart(int object, const char* name) const {
    // Looked up without the logging of a missing child: a name the layout lacks is simply no button.
    for (CFAnimation* child : m_dialog.GetLayout()->GetChildren()) {
        if (child->GetParentObjectIndex() == object && child->GetEffectName() == name) {
            return child;
        }
    }
    return nullptr;
}

void CBoardMessage::Update(float dt) {
    if (m_noButtons) {
        if (!m_dialog.IsPlaying()) {
            m_dialog.Finish();
        }
    } else {
        switch (m_dialog.Step()) {
        case CFDialog::STEP_SHOWN:
            // The check on m_buttons below stops a repeated STEP_SHOWN from building a second
            // button for the same slot.
            m_dialog.GetLayout()->SetSpeed(1.0f);
            for (int n = 0; n < 2; ++n) {
                if (m_buttonParts[n] == nullptr || m_buttons[n] != nullptr) {
                    continue;
                }
                // The dialog takes ownership through Keep and hands back the pointer stored in
                // m_buttons; OnClick compares against that pointer.
                auto button = std::make_unique<CFButton>(m_dialog.GetResources());
                button->AttachAnimation(m_buttonParts[n]);
                button->AddClickSound();
                button->m_clickEvent += MakeDelegate(this, &CBoardMessage::OnClick);
                m_buttons[n] = m_dialog.Keep(std::move(button));
            }
            break;
        case CFDialog::STEP_CLOSED:
            // Speed goes back to 1 once the hide has played as well.
            m_dialog.GetLayout()->SetSpeed(1.0f);
            break;
        default:
            break;
        }
    }
    // The layer and widgets are updated every frame, whether or not the window has buttons.
    m_dialog.UpdateLayer(dt);
    m_dialog.UpdateWidgets(dt);
}

void CBoardMessage::Render() {
    m_dialog.Render(true);
}

// Any sender other than the second button gives RESULT_FIRST. The null test keeps a null sender
// from matching an empty second slot and giving RESULT_SECOND.
void CBoardMessage::OnClick(CFObject* sender, int) {
    m_dialog.Close(false);
    m_dialog.SetResult(sender == m_buttons[1] && m_buttons[1] != nullptr ? RESULT_SECOND : RESULT_FIRST);
}
