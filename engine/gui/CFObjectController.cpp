// The widget root of a screen.
#include "engine/gui/CFObjectController.h"

CFObjectController::CFObjectController(CFMouse* mouse) : m_hge(hgeCreate(HOST_VERSION)), m_mouse(mouse) {}

CFObjectController::~CFObjectController() {
    m_hge->Release();
}

void CFObjectController::Update(float dt) {
    (void)dt;
}

void CFObjectController::Render() {}

void CFObjectController::PopState() {
    if (!m_saved.empty()) {
        m_enabled = m_saved.back() ? 1 : 0;
        m_saved.pop_back();
    }
}
