// Per-frame input batch shared by the hosts.
#include "platform/host/common/CHostInput.h"

int CHostInput::Modifiers() const {
    int flags = m_lockFlags;
    if (m_held[HOST_KEY_SHIFT]) {
        flags |= HOST_EVENT_FLAG_SHIFT;
    }
    if (m_held[HOST_KEY_CTRL]) {
        flags |= HOST_EVENT_FLAG_CTRL;
    }
    if (m_held[HOST_KEY_ALT]) {
        flags |= HOST_EVENT_FLAG_ALT;
    }
    return flags;
}

void CHostInput::Push(int type, int key, int flags, int chr, int wheel) {
    HostInputEvent event;
    event.type = type;
    event.key = key;
    event.flags = flags | Modifiers();
    event.chr = chr;
    event.wheel = wheel;
    event.x = m_x;
    event.y = m_y;
    m_queue.push_back(event);
}

void CHostInput::KeyDown(int key, bool repeat, int chr) {
    if (key <= 0 || key >= 256) {
        return;
    }
    m_held[key] = true;
    m_key = key;
    Push(HOST_EVENT_KEYDOWN, key, repeat ? HOST_EVENT_FLAG_REPEAT : 0, chr, 0);
}

void CHostInput::KeyUp(int key) {
    if (key <= 0 || key >= 256) {
        return;
    }
    m_held[key] = false;
    Push(HOST_EVENT_KEYUP, key, 0, 0, 0);
}

void CHostInput::ButtonDown(int key, bool repeat) {
    if (key <= 0 || key >= 256) {
        return;
    }
    m_held[key] = true;
    m_key = key;
    Push(HOST_EVENT_MBUTTONDOWN, key, repeat ? HOST_EVENT_FLAG_REPEAT : 0, 0, 0);
}

void CHostInput::ButtonUp(int key) {
    if (key <= 0 || key >= 256) {
        return;
    }
    m_held[key] = false;
    Push(HOST_EVENT_MBUTTONUP, key, 0, 0, 0);
}

void CHostInput::MouseMove(float x, float y) {
    m_x = x;
    m_y = y;
    Push(HOST_EVENT_MOUSEMOVE, 0, 0, 0, 0);
}

void CHostInput::Wheel(int steps) {
    Push(HOST_EVENT_MOUSEWHEEL, 0, 0, 0, steps);
}

void CHostInput::ReleaseAll() {
    for (bool& held : m_held) {
        held = false;
    }
}

void CHostInput::EndFrame() {
    m_key = 0;
    m_queue.clear();
}

bool CHostInput::GetEvent(HostInputEvent* event) {
    if (m_queue.empty() || event == nullptr) {
        return false;
    }
    *event = m_queue.front();
    m_queue.pop_front();
    return true;
}

void CHostInput::GetMousePos(float* x, float* y) const {
    if (x != nullptr) {
        *x = m_x;
    }
    if (y != nullptr) {
        *y = m_y;
    }
}
