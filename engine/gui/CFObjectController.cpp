// The widget root of a screen.
#include "engine/gui/CFObjectController.h"

#include "engine/gui/CFMouse.h"
#include "engine/gui/CFObject.h"

// The mouse may be null; DispatchMouse then does nothing. The host interface taken here is
// released in the destructor.
CFObjectController::CFObjectController(CFMouse* mouse) : m_hge(hgeCreate(HOST_VERSION)), m_mouse(mouse) {}

CFObjectController::~CFObjectController() {
    m_hge->Release();
}

void CFObjectController::AddObject(CFObject* object) {
    // Null and a root already in the list are ignored, so no root appears twice and this path
    // never hooks a root's capture event twice.
    if (object == nullptr || HasObject(object)) {
        return;
    }
    m_roots.push_back(object);
    HookCapture(object);
}

// Subscribes to the capture event of the widget and of every widget below it, walking children
// recursively. A child added to a widget after AddObject is not reached.
void CFObjectController::HookCapture(CFObject* object) {
    object->m_captureEvent += MakeDelegate(this, &CFObjectController::OnCaptureChanged);
    for (int i = 0; i < object->GetChildCount(); ++i) {
        HookCapture(object->GetChild(i));
    }
}

void CFObjectController::OnCaptureChanged(CFObject* sender, bool on) {
    // Capture on replaces whatever held the mouse before. Capture off clears only when the sender
    // is the current holder, so a late release from another widget keeps the newer capture.
    if (on) {
        m_captured = sender;
    } else if (sender == m_captured) {
        m_captured = nullptr;
    }
}

void CFObjectController::RemoveObject(CFObject* object) {
    for (auto it = m_roots.begin(); it != m_roots.end(); ++it) {
        if (*it == object) {
            m_roots.erase(it);
            break;
        }
    }
    // A widget that goes away must not stay captured.
    if (m_captured == object) {
        m_captured = nullptr;
    }
}

void CFObjectController::RemoveAll() {
    m_roots.clear();
    m_captured = nullptr;
}

bool CFObjectController::HasObject(const CFObject* object) const {
    for (const CFObject* root : m_roots) {
        if (root == object) {
            return true;
        }
    }
    return false;
}

void CFObjectController::DispatchMouse(CFObject* captured) {
    if (m_enabled == 0 || m_mouse == nullptr) {
        return;
    }
    int state = m_mouse->GetButtonState();
    int button = m_mouse->GetButton();
    bool leftActed = button == 1;
    if (captured == nullptr) {
        // The roots at the start of the dispatch: a handler may add or remove roots.
        std::vector<CFObject*> roots = m_roots;
        CFObject* taker = nullptr;
        // Walks from the last root to the first because later roots are drawn on top; the first
        // root that takes the event stops the walk. With roots [A, B] both under the pointer, B is
        // asked and A is not.
        for (std::size_t i = roots.size(); i-- > 0;) {
            if (roots[i]->HandleMouse(m_mouse->m_x, m_mouse->m_y, state, button)) {
                taker = roots[i];
                break;
            }
        }
        for (CFObject* root : roots) {
            // Every root that did not take the event loses its hover, and its pressed flag too
            // when the left button acted. HasObject skips roots a handler removed during this
            // dispatch.
            if (root != taker && HasObject(root)) {
                root->Leave();
                if (leftActed) {
                    root->ClearPressed();
                }
            }
        }
        return;
    }
    // The captured widget is offered the event wherever the pointer is; only when it refuses does
    // it lose hover.
    if (!captured->HandleMouse(m_mouse->m_x, m_mouse->m_y, state, button)) {
        captured->Leave();
        if (leftActed) {
            captured->ClearPressed();
        }
    }
}

void CFObjectController::Update(float dt) {
    // Input is dispatched before the roots update, so update handlers see this frame's hover and
    // press state.
    DispatchMouse(m_captured);
    std::vector<CFObject*> roots = m_roots;
    for (CFObject* root : roots) {
        if (HasObject(root)) {
            root->Update(dt);
        }
    }
}

void CFObjectController::Render() {
    for (CFObject* root : m_roots) {
        root->Render();
    }
}

void CFObjectController::PopState() {
    if (!m_saved.empty()) {
        m_enabled = m_saved.back() ? 1 : 0;
        m_saved.pop_back();
    }
}
