// The dialog skeleton.
#include "engine/gui/CFDialog.h"

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/assets/CFResource.h"
#include "engine/core/ScreenSpace.h"
#include "engine/gui/CFMouse.h"
#include "engine/gui/CFObject.h"
#include "engine/gui/CFObjectController.h"
#include "platform/host/Hge.h"

CFDialog::CFDialog(CFResource* resources, CFMouse* mouse, CFObjectController* root)
    : m_resources(resources), m_layer(std::make_unique<CFAnimationLayer>()), m_root(root) {
    // Without a root from the owner, the dialog makes one on `mouse`; m_root then points into
    // m_ownRoot for the dialog's whole life.
    if (m_root == nullptr) {
        m_ownRoot = std::make_unique<CFObjectController>(mouse);
        m_root = m_ownRoot.get();
    }
}

CFDialog::~CFDialog() {
    // The widgets leave the root before they go, the layout before its layer.
    m_root->RemoveAll();
    m_widgets.clear();
    m_layout.reset();
    // The own root goes only after the widgets are off it and deleted; m_root is nulled so nothing
    // reaches the deleted root.
    m_ownRoot.reset();
    m_root = nullptr;
    m_layer.reset();
}

void CFDialog::Load(const char* module, const char* effect, bool loadModule, bool childrenFollow) {
    // Assigning the unique_ptr deletes any earlier layout, so Load can be called again to swap
    // layouts.
    m_layout = std::make_unique<CFAnimation>(m_layer.get(), NO_POSITION, NO_POSITION);
    if (loadModule && m_resources != nullptr) {
        m_resources->LoadModule(module, -1);
    }
    // A layout that is not there is logged by the load; the dialog then shows nothing and still runs.
    m_layout->Load(m_resources, module, effect);
    m_layout->SetVisible(true, true);
    if (!childrenFollow) {
        m_layout->SetChildrenFollow(false);
    }
    // In PHASE_IDLE, Step returns STEP_NONE until Show, Hide or Close sets a playing phase.
    m_phase = PHASE_IDLE;
}

void CFDialog::Open(const char* module, const char* effect, bool loadModule, bool childrenFollow) {
    Load(module, effect, loadModule, childrenFollow);
    Show();
}

void CFDialog::PlayLayout(const char* part) {
    if (m_layout != nullptr) {
        m_layout->PlayPart(part, false);
    }
}

void CFDialog::Show() {
    PlayLayout("show");
    m_phase = PHASE_SHOWING;
}

void CFDialog::Hide() {
    PlayLayout("hide");
    m_phase = PHASE_HIDING;
}

void CFDialog::Close(bool childrenStay) {
    // Unlike Hide, which turns input off only when Step sees "hide" end, Close turns it off before
    // the part even starts.
    m_root->Disable();
    if (childrenStay && m_layout != nullptr) {
        m_layout->SetChildrenFollow(false);
    }
    PlayLayout("hide");
    m_phase = PHASE_CLOSING;
}

bool CFDialog::IsPlaying() const {
    return m_layout != nullptr && m_layout->IsPlaying();
}

int CFDialog::Step() {
    // While the layout plays, every frame returns STEP_NONE; after Show, the first frame it has
    // stopped returns STEP_SHOWN and sets RUNNING, and later frames fall to the default. Without a
    // layout, IsPlaying is false, so Show reports STEP_SHOWN on the very next Step.
    if (m_finished || IsPlaying()) {
        return STEP_NONE;
    }
    switch (m_phase) {
    case PHASE_SHOWING:
        m_phase = PHASE_RUNNING;
        m_root->Enable();
        return STEP_SHOWN;
    case PHASE_HIDING:
        m_phase = PHASE_HIDDEN;
        m_root->Disable();
        return STEP_HIDDEN;
    case PHASE_CLOSING:
        // STEP_CLOSED is reported once: from now on m_finished makes Step return STEP_NONE.
        m_finished = true;
        return STEP_CLOSED;
    default:
        return STEP_NONE;
    }
}

void CFDialog::UpdateLayer(float dt) {
    m_layer->Update(dt);
}

void CFDialog::UpdateWidgets(float dt) {
    m_root->Update(dt);
}

void CFDialog::Render(bool widgets) {
    m_layer->Render();
    if (widgets) {
        m_root->Render();
    }
}

CFAnimation* CFDialog::Child(int object, int index, CFAnimation* parent) const {
    // Substituted children are looked up under the layout unless a parent is given; with neither,
    // the result is null.
    CFAnimation* from = parent != nullptr ? parent : m_layout.get();
    return from != nullptr ? from->GetSubstituted(object, index) : nullptr;
}

void CFDialog::StopAll(std::initializer_list<CFAnimation*> visuals) {
    for (CFAnimation* visual : visuals) {
        if (visual != nullptr) {
            visual->Stop(false);
        }
    }
}

void CFDialog::Remove(CFObject* widget) {
    if (widget == nullptr) {
        return;
    }
    // The widget leaves the root even when the dialog does not own it; an owned one is then
    // erased, and its unique_ptr deletes it.
    m_root->RemoveObject(widget);
    for (auto it = m_widgets.begin(); it != m_widgets.end(); ++it) {
        if (it->get() == widget) {
            m_widgets.erase(it);
            return;
        }
    }
}

void CFDialog::AddToRoot(CFObject* widget) {
    m_root->AddObject(widget);
}

int CFDialog::ClosingKey(Hge* host) {
    if (host == nullptr) {
        return RESULT_NONE;
    }
    const int key = host->GetKey();
    if (key == HOST_KEY_ESCAPE) {
        return RESULT_CANCEL;
    }
    // Enter counts only while Alt is up, so Alt+Enter never confirms a dialog.
    if (key == HOST_KEY_ENTER && !host->GetKeyState(HOST_KEY_ALT)) {
        return RESULT_OK;
    }
    return RESULT_NONE;
}

bool CFDialog::IsWayOut(Hge* host, const CFMouse* mouse) {
    if (ClosingKey(host) == RESULT_CANCEL) {
        return true;
    }
    // A release of either button anywhere counts; a press alone does not.
    return mouse != nullptr &&
           (mouse->GetLeftState() == CFMouse::STATE_RELEASED || mouse->GetRightState() == CFMouse::STATE_RELEASED);
}
