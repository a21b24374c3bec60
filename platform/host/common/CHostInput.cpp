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
    m_downThisFrame[key] = m_downThisFrame[key] || !repeat;
    // A held key's auto-repeat is no new press (holding Alt+Enter switches the display once), and the
    // modifiers are parts of the chords they go with, not keys of their own.
    const bool modifier = key == HOST_KEY_SHIFT || key == HOST_KEY_CTRL || key == HOST_KEY_ALT;
    if (!repeat && !modifier && m_keys.size() < MAX_QUEUED_KEYS) {
        m_keys.push_back({key, m_held[HOST_KEY_SHIFT], m_held[HOST_KEY_CTRL], m_held[HOST_KEY_ALT]});
    }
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
    m_button = key;
    m_batchClosed = true;
    Push(HOST_EVENT_MBUTTONDOWN, key, repeat ? HOST_EVENT_FLAG_REPEAT : 0, 0, 0);
}

void CHostInput::ButtonUp(int key) {
    if (key <= 0 || key >= 256) {
        return;
    }
    m_held[key] = false;
    m_batchClosed = true;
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
    // A button pressed in the frame was this frame's key; a typed key waits for a frame without one.
    if (m_button != 0) {
        m_button = 0;
    } else if (!m_keys.empty()) {
        m_keys.pop_front();
    }
    for (bool& down : m_downThisFrame) {
        down = false;
    }
    m_queue.clear();
    m_batchClosed = false;
}

int CHostInput::GetKey() const {
    if (m_button != 0) {
        return m_button;
    }
    return m_keys.empty() ? 0 : m_keys.front().key;
}

bool CHostInput::GetKeyState(int key) const {
    if (key < 0 || key >= 256) {
        return false;
    }
    if (m_held[key] || m_downThisFrame[key]) {
        return true;
    }
    // The modifiers of the key handed out now are those it was pressed with, even when they have been
    // let go since.
    if (m_button == 0 && !m_keys.empty()) {
        const QueuedKey& front = m_keys.front();
        return (key == HOST_KEY_SHIFT && front.shift) || (key == HOST_KEY_CTRL && front.ctrl) ||
               (key == HOST_KEY_ALT && front.alt);
    }
    return false;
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
