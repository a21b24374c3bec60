// The mouse and cursor manager.
#include "engine/gui/CFMouse.h"

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/assets/CFResource.h"
#include "engine/core/ScreenSpace.h"

namespace {} // namespace

// A single process-wide pointer; the mouse built last replaces any earlier one.
CFMouse* CFMouse::s_instance = nullptr;

CFMouse::CFMouse() : m_hge(hgeCreate(HOST_VERSION)) {
    s_instance = this;
    m_layer = new CFAnimationLayer();
    // No position: the animation sits at the screen centre until the first update moves it.
    m_cursor = new CFAnimation(m_layer, NO_POSITION, NO_POSITION);
    Init();
}

CFMouse::~CFMouse() {
    // Clears the global only when it still names this mouse, so deleting an older mouse leaves a
    // newer one in place.
    if (s_instance == this) {
        s_instance = nullptr;
    }
    delete m_cursor;
    m_cursor = nullptr;
    delete m_layer;
    m_layer = nullptr;
    m_hge->Release();
}

CFMouse* CFMouse::GetInstance() {
    return s_instance;
}

void CFMouse::Init() {
    m_width = static_cast<float>(m_hge->GetStateInt(HOST_INT_WIDTH));
    m_height = static_cast<float>(m_hge->GetStateInt(HOST_INT_HEIGHT));
    // The scale turns window pixels into logical ones: a window twice SCREEN_WIDTH wide gives 2,
    // and pixel 1000 becomes 500.
    m_scaleX = m_width / SCREEN_WIDTH;
    m_scaleY = m_height / SCREEN_HEIGHT;
}

void CFMouse::Update(float dt) {
    UpdatePosition();
    // The cursor animation follows the logical position computed just before.
    m_cursor->SetPosition(m_x, m_y, true);
    m_layer->Update(dt);
}

void CFMouse::Render() {
    // The game's cursor is drawn only when it is both custom and visible.
    if (m_visible && m_custom) {
        m_layer->Render();
    }
}

// Per button, and in this order: a press when this frame's key is the button, then a release once
// the button is up after a latched press, then one PRESSED frame after a DOUBLE, else STATE_NONE.
// `acted` tells GetButton whether anything happened.
int CFMouse::ButtonMachine(int key, bool* latch, bool* acted, int lastState, int previousFrameState) {
    if (m_hge->GetKey() == key) {
        HostInputEvent event;
        while (m_hge->GetEvent(&event)) {
            if (event.type == HOST_EVENT_MBUTTONDOWN) {
                *latch = true;
                *acted = true;
                bool repeated = (event.flags & HOST_EVENT_FLAG_REPEAT) != 0;
                // A repeated down after a release is a double press: the sequence press, release,
                // repeated press gives PRESSED, RELEASED, DOUBLE.
                return (repeated && lastState == STATE_RELEASED) ? STATE_DOUBLE : STATE_PRESSED;
            }
        }
    }
    // The latch makes a release come only after a press and only once, since it is cleared here.
    if (!m_hge->GetKeyState(key) && *latch) {
        *latch = false;
        *acted = true;
        return STATE_RELEASED;
    }
    // Last frame's state, so a double press is followed by exactly one frame of "pressed".
    if (previousFrameState == STATE_DOUBLE) {
        *acted = true;
        return STATE_PRESSED;
    }
    *acted = false;
    return STATE_NONE;
}

void CFMouse::UpdatePosition() {
    // While the system cursor is in use and cursor 1 is selected, the host's hand cursor is set
    // again on every frame.
    if (!m_custom && m_selected == 1) {
        m_hge->SetSystemCursorHand();
    }
    m_previousX = m_x;
    m_previousY = m_y;
    m_hge->GetMousePos(&m_x, &m_y);
    // The clamp is in window pixels, before scaling, so the logical position stays between 0 and
    // (size - 1) / scale.
    if (m_x < 0.0f) {
        m_x = 0.0f;
    }
    if (m_y < 0.0f) {
        m_y = 0.0f;
    }
    if (m_x > m_width - 1.0f) {
        m_x = m_width - 1.0f;
    }
    if (m_y > m_height - 1.0f) {
        m_y = m_height - 1.0f;
    }
    m_x /= m_scaleX;
    m_y /= m_scaleY;

    // Last frame's states are saved before they are overwritten, because ButtonMachine turns a
    // DOUBLE into exactly one PRESSED.
    int leftLastFrame = m_leftState;
    int rightLastFrame = m_rightState;
    m_leftState = ButtonMachine(HOST_KEY_LBUTTON, &m_leftLatch, &m_leftActed, m_lastLeft, leftLastFrame);
    m_rightState = ButtonMachine(HOST_KEY_RBUTTON, &m_rightLatch, &m_rightActed, m_lastRight, rightLastFrame);

    // The previous state must shift before the last state updates: after PRESSED then RELEASED,
    // m_lastLeft is RELEASED and m_previousLeft is PRESSED.
    if (m_lastLeft != 0) {
        m_previousLeft = m_lastLeft;
    }
    if (m_lastRight != 0) {
        m_previousRight = m_lastRight;
    }
    if (m_leftState != 0) {
        m_lastLeft = m_leftState;
    }
    if (m_rightState != 0) {
        m_lastRight = m_rightState;
    }
}

int CFMouse::GetButton() const {
    // When both buttons act in one frame, the left one wins.
    if (m_leftActed) {
        return 1;
    }
    return m_rightActed ? 2 : 0;
}

int CFMouse::GetButtonState() const {
    if (m_leftActed) {
        return m_leftState;
    }
    return m_rightActed ? m_rightState : 0;
}

int CFMouse::GetPreviousState(int button) const {
    if (button == 1) {
        return m_previousLeft;
    }
    return button == 2 ? m_previousRight : 0;
}

void CFMouse::DefineCursor(int n, const char* module, const char* effect) {
    // Indexes outside 0 .. CURSOR_COUNT - 1 are ignored.
    if (n < 0 || n >= CURSOR_COUNT) {
        return;
    }
    m_cursors[n].module = module != nullptr ? module : "";
    m_cursors[n].effect = effect != nullptr ? effect : "";
    if (m_resources != nullptr && !m_resources->IsModuleLoaded(m_cursors[n].module.c_str())) {
        m_resources->LoadModule(m_cursors[n].module.c_str(), -1);
    }
}

void CFMouse::SetCursorShape(int n) {
    // Selecting the current shape does nothing, so its looping animation is not restarted.
    if (m_resources == nullptr || n == m_selected || n < 0 || n >= CURSOR_COUNT) {
        return;
    }
    m_selected = n;
    m_cursor->Load(m_resources, m_cursors[n].module.c_str(), m_cursors[n].effect.c_str());
    m_cursor->SetVisible(true, true);
    m_cursor->Play(true);
}

void CFMouse::SetVisible(bool visible) {
    if (visible == m_visible) {
        return;
    }
    m_visible = visible;
    // Only the system cursor is hidden through the host; the custom cursor is hidden by Render
    // skipping it.
    if (!m_custom) {
        m_hge->SetStateBool(HOST_BOOL_HIDE_CURSOR, !visible);
    }
}

void CFMouse::SetCustomCursor(bool custom) {
    if (custom == m_custom) {
        return;
    }
    m_custom = custom;
    // A custom cursor hides the system one; turning it off shows the system cursor again.
    m_hge->SetStateBool(HOST_BOOL_HIDE_CURSOR, custom);
}
