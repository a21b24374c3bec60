// The yes/no question.
#include "game/play/dialogs/CYesNo.h"

#include "engine/gui/CFButton.h"
#include "game/play/scene/PlayServices.h"
#include "platform/host/CLogger.h"

namespace {

constexpr CLogger LOG("Yes/no question");

constexpr int YES_OBJECT = 2;
constexpr int NO_OBJECT = 3;
constexpr int YES_TAG = 0;
constexpr int NO_TAG = 1;

} // namespace

CYesNo::CYesNo() : m_dialog("Profile", "delete_player", false, false) {
    // A missing child is logged by the lookup; the question then simply lacks that button.
    m_yesVisual = m_dialog.Child(YES_OBJECT, 0);
    m_noVisual = m_dialog.Child(NO_OBJECT, 0);
    CFDialog::StopAll({m_yesVisual, m_noVisual});
}

CFButton* CYesNo::MakeButton(CFAnimation* visual, int tag) {
    return m_dialog.Add<CFButton>(visual, tag, MakeDelegate(this, &CYesNo::OnClick));
}

void CYesNo::Update(float dt) {
    if (m_dialog.Step() == CFDialog::STEP_SHOWN) {
        m_yesButton = MakeButton(m_yesVisual, YES_TAG);
        m_noButton = MakeButton(m_noVisual, NO_TAG);
        if (m_yesButton == nullptr && m_noButton == nullptr) {
            // Nothing could ever answer: the owner would wait for ever. No is the answer that
            // changes nothing.
            LOG.Error(PlayServices::Host(), "\"Profile\"/\"delete_player\" has no buttons; answered no");
            m_dialog.SetResult(ANSWER_NO);
            m_dialog.Finish();
        }
    }
    m_dialog.UpdateLayer(dt);
    m_dialog.UpdateWidgets(dt);
}

void CYesNo::Render() {
    m_dialog.Render(true);
}

void CYesNo::OnClick(CFObject* sender, int) {
    m_dialog.Close(false);
    m_dialog.SetResult(sender != nullptr && sender->GetTag() == YES_TAG ? ANSWER_YES : ANSWER_NO);
}
