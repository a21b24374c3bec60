// The common frame of the dialogs over the play.
#include "game/play/dialogs/CDialogLayout.h"

#include "engine/app/CFEngine.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/assets/CFResource.h"
#include "engine/core/ScreenSpace.h"
#include "engine/gui/CFObject.h"
#include "engine/gui/CFObjectController.h"
#include "game/play/scene/PlayServices.h"

CDialogLayout::CDialogLayout(const char* module, const char* effect, bool childrenFollow)
    : m_layer(std::make_unique<CFAnimationLayer>()) {
    CFEngine* engine = CFEngine::GetExisting();
    m_controller = std::make_unique<CFObjectController>(engine != nullptr ? engine->GetMouse() : nullptr);
    m_layout = std::make_unique<CFAnimation>(m_layer.get(), NO_POSITION, NO_POSITION);
    if (CFResource* resources = PlayServices::Resources()) {
        // Loading a module that is loaded already changes nothing.
        resources->LoadModule(module, -1);
        m_layout->Load(resources, module, effect);
    }
    m_layout->SetVisible(true, true);
    m_layout->SetChildrenFollow(childrenFollow);
    m_layout->PlayPart("show", false);
}

CDialogLayout::~CDialogLayout() {
    // The widgets leave the root before they go, the layout before its layer.
    m_controller->RemoveAll();
    m_widgets.clear();
    m_layout.reset();
    m_controller.reset();
    m_layer.reset();
}

bool CDialogLayout::Step() {
    if (m_layout->IsPlaying()) {
        return false;
    }
    if (m_phase == PHASE_SHOWING) {
        m_phase = PHASE_RUNNING;
        return true;
    }
    if (m_phase == PHASE_CLOSING) {
        m_finished = true;
    }
    return false;
}

void CDialogLayout::Close() {
    m_controller->Disable();
    m_layout->SetChildrenFollow(false);
    m_layout->PlayPart("hide", false);
    m_phase = PHASE_CLOSING;
}

void CDialogLayout::UpdateLayer(float dt) { m_layer->Update(dt); }

void CDialogLayout::UpdateWidgets(float dt) { m_controller->Update(dt); }

void CDialogLayout::Render(bool widgets) {
    m_layer->Render();
    if (widgets) {
        m_controller->Render();
    }
}

CFAnimation* CDialogLayout::Child(int object, int index, CFAnimation* parent) const {
    CFAnimation* from = parent != nullptr ? parent : m_layout.get();
    return from->GetSubstituted(object, index);
}

void CDialogLayout::StopAll(std::initializer_list<CFAnimation*> visuals) {
    for (CFAnimation* visual : visuals) {
        if (visual != nullptr) {
            visual->Stop(false);
        }
    }
}

void CDialogLayout::AddToRoot(CFObjectController& root, CFObject* widget) { root.AddObject(widget); }
