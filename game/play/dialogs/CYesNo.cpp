// The yes/no question.
#include "game/play/dialogs/CYesNo.h"

#include "engine/app/CFEngine.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFObjectController.h"
#include "game/play/dialogs/CDialogLayout.h"
#include "game/play/scene/PlayServices.h"
#include "platform/host/CLogger.h"

namespace {

constexpr CLogger LOG("Yes/no question");

constexpr int YES_OBJECT = 2;
constexpr int NO_OBJECT = 3;
constexpr int YES_TAG = 0;
constexpr int NO_TAG = 1;

} // namespace

CYesNo::CYesNo() : m_layer(std::make_unique<CFAnimationLayer>()) {
    CFEngine* engine = CFEngine::GetExisting();
    m_controller = std::make_unique<CFObjectController>(engine != nullptr ? engine->GetMouse() : nullptr);
    m_layout = std::make_unique<CFAnimation>(m_layer.get(), NO_POSITION, NO_POSITION);
    m_layout->Load(PlayServices::Resources(), "Profile", "delete_player");
    m_layout->SetVisible(true, true);
    m_layout->SetChildrenFollow(false);
    // A missing child is logged by the lookup; the question then simply lacks that button.
    m_yesVisual = m_layout->GetSubstituted(YES_OBJECT, 0);
    m_noVisual = m_layout->GetSubstituted(NO_OBJECT, 0);
    m_layout->PlayPart("show", false);
    for (CFAnimation* visual : {m_yesVisual, m_noVisual}) {
        if (visual != nullptr) {
            visual->Stop(false);
        }
    }
}

CYesNo::~CYesNo() {
    // The buttons leave the root before they go, the layout before its layer.
    m_controller->RemoveAll();
    m_yesButton.reset();
    m_noButton.reset();
    m_layout.reset();
    m_controller.reset();
    m_layer.reset();
}

std::unique_ptr<CFButton> CYesNo::MakeButton(CFAnimation* visual, int tag) {
    return CDialogLayout::MakeWidget<CFButton>(*m_controller, visual, tag, MakeDelegate(this, &CYesNo::OnClick));
}

void CYesNo::Update(float dt) {
    if (!m_layout->IsPlaying()) {
        if (m_phase == PHASE_SHOWING) {
            m_yesButton = MakeButton(m_yesVisual, YES_TAG);
            m_noButton = MakeButton(m_noVisual, NO_TAG);
            m_phase = PHASE_WAITING;
            if (m_yesButton == nullptr && m_noButton == nullptr) {
                // Nothing could ever answer: the owner would wait for ever. No is the answer that
                // changes nothing.
                CFEngine* engine = CFEngine::GetExisting();
                LOG.Error(engine != nullptr ? engine->GetHge() : nullptr,
                          "\"Profile\"/\"delete_player\" has no buttons; answered no");
                m_answer = ANSWER_NO;
                m_phase = PHASE_CLOSING;
                m_finished = true;
            }
        } else if (m_phase == PHASE_CLOSING) {
            m_finished = true;
        }
    }
    m_layer->Update(dt);
    m_controller->Update(dt);
}

void CYesNo::Render() {
    m_layer->Render();
    m_controller->Render();
}

void CYesNo::OnClick(CFObject* sender, int) {
    m_controller->Disable();
    m_layout->PlayPart("hide", false);
    m_phase = PHASE_CLOSING;
    m_answer = sender != nullptr && sender->GetTag() == YES_TAG ? ANSWER_YES : ANSWER_NO;
}
