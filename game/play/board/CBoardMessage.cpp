// The board message window: button search in its layout, the show / wait / hide phases and the result.
#include "game/play/board/CBoardMessage.h"

#include "engine/app/CFEngine.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFObjectController.h"
#include "game/play/scene/PlayServices.h"

namespace {

constexpr int BUTTON_OBJECT = 0;
constexpr int SPARE_BUTTON_OBJECT = 2;
constexpr int CANCEL_OBJECT = 3;

} // namespace

CBoardMessage::CBoardMessage(const char* module, const char* effect)
    : m_layer(std::make_unique<CFAnimationLayer>()) {
    CFEngine* engine = CFEngine::GetExisting();
    m_controller = std::make_unique<CFObjectController>(engine != nullptr ? engine->GetMouse() : nullptr);
    m_animation = std::make_unique<CFAnimation>(m_layer.get(), NO_POSITION, NO_POSITION);
    m_animation->Load(PlayServices::Resources(), module, effect);
    m_animation->SetVisible(true, true);

    // Layouts name their buttons in several ways; the first name found wins.
    m_buttonParts[0] = FindButtonPart(BUTTON_OBJECT, "bt_ok");
    m_buttonParts[1] = FindButtonPart(BUTTON_OBJECT, "bt_continue");
    for (const char* name : {"bt", "bt_play", "bt_try_again"}) {
        if (m_buttonParts[0] == nullptr) {
            m_buttonParts[0] = FindButtonPart(BUTTON_OBJECT, name);
        }
    }
    if (m_animation->GetObjectCount() > SPARE_BUTTON_OBJECT) {
        for (const char* name : {"bt_ok", "bt_replay"}) {
            if (m_buttonParts[0] == nullptr) {
                m_buttonParts[0] = FindButtonPart(SPARE_BUTTON_OBJECT, name);
            }
        }
    }
    if (m_buttonParts[1] == nullptr && m_animation->GetObjectCount() > CANCEL_OBJECT) {
        m_buttonParts[1] = FindButtonPart(CANCEL_OBJECT, "bt_cancel");
    }

    if (m_buttonParts[0] == nullptr && m_buttonParts[1] == nullptr) {
        m_phase = PHASE_NO_BUTTONS;
        m_animation->Play(false);
    } else {
        m_phase = PHASE_SHOWING;
        m_animation->PlayPart("show", false);
    }
    // A button part that wraps its face: the face is what the player clicks.
    for (CFAnimation*& part : m_buttonParts) {
        if (part != nullptr && part->CountSubstituted(0) > 0) {
            part = part->GetSubstituted(0, 0);
            part->SetFrame(0.0f, true, false);
        }
    }
}

CBoardMessage::~CBoardMessage() {
    // The widget root lets go of the buttons and goes first; the window before its layer.
    m_controller->RemoveAll();
    m_controller.reset();
    for (std::unique_ptr<CFButton>& button : m_buttons) {
        button.reset();
    }
    m_animation.reset();
    m_layer.reset();
}

CFAnimation* CBoardMessage::FindButtonPart(int object, const char* name) const {
    // Looked up without the logging of a missing child: a name the layout lacks is simply no button.
    for (CFAnimation* child : m_animation->GetChildren()) {
        if (child->GetParentObjectIndex() == object && child->GetEffectName() == name) {
            return child;
        }
    }
    return nullptr;
}

void CBoardMessage::Update(float dt) {
    if (!m_animation->IsPlaying()) {
        switch (m_phase) {
        case PHASE_NO_BUTTONS:
            m_closed = true;
            break;
        case PHASE_SHOWING:
            m_animation->SetSpeed(1.0f);
            m_phase = PHASE_WAITING;
            for (int n = 0; n < 2; ++n) {
                if (m_buttonParts[n] == nullptr || m_buttons[n] != nullptr) {
                    continue;
                }
                auto button = std::make_unique<CFButton>(PlayServices::Resources());
                button->AttachAnimation(m_buttonParts[n]);
                button->AddClickSound();
                button->m_clickEvent += MakeDelegate(this, &CBoardMessage::OnClick);
                m_controller->AddObject(button.get());
                m_buttons[n] = std::move(button);
            }
            break;
        case PHASE_HIDING:
            m_animation->SetSpeed(1.0f);
            m_closed = true;
            break;
        default:
            break;
        }
    }
    m_layer->Update(dt);
    m_controller->Update(dt);
}

void CBoardMessage::Render() {
    m_layer->Render();
    m_controller->Render();
}

void CBoardMessage::OnClick(CFObject* sender, int) {
    m_controller->Disable();
    m_animation->PlayPart("hide", false);
    m_phase = PHASE_HIDING;
    m_result = sender == m_buttons[1].get() && m_buttons[1] != nullptr ? RESULT_SECOND : RESULT_FIRST;
}
