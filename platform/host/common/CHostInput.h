// The host's input as the game sees it in one frame: the operating system's events of the frame are
// gathered first, then the frame function reads them. GetKey gives the last key or button pressed in the
// frame to every reader; the event queue holds a button-press record for every mouse press, which the
// mouse manager takes; both are cleared when the frame ends.
#pragma once

#include <deque>

#include "platform/host/Hge.h"

class CHostInput {
public:
    // A key went down (repeat: an auto-repeat of a held key); chr is its character or 0.
    void KeyDown(int key, bool repeat, int chr = 0);
    void KeyUp(int key);
    // A mouse button went down (1 left, 2 right, 4 middle); repeat marks the second click of a double click.
    void ButtonDown(int key, bool repeat);
    void ButtonUp(int key);
    void MouseMove(float x, float y);
    void Wheel(int steps);
    // Every key and button let go (the window lost the focus).
    void ReleaseAll();
    // Caps, Scroll and Num Lock bits (HOST_EVENT_FLAG_*LOCK) added to every event from now on; the real
    // host sets them from the keyboard before each batch, the headless host leaves them 0.
    void SetLockFlags(int flags) { m_lockFlags = flags & LOCK_FLAG_MASK; }

    // After the frame function: the frame's key and any events not taken are dropped.
    void EndFrame();

    int GetKey() const { return m_key; }
    bool GetKeyState(int key) const { return key >= 0 && key < 256 && m_held[key]; }
    bool GetEvent(HostInputEvent* event);
    void GetMousePos(float* x, float* y) const;
    std::size_t QueuedEvents() const { return m_queue.size(); }

private:
    int Modifiers() const;
    void Push(int type, int key, int flags, int chr, int wheel);

    static constexpr int LOCK_FLAG_MASK =
        HOST_EVENT_FLAG_CAPSLOCK | HOST_EVENT_FLAG_SCROLLLOCK | HOST_EVENT_FLAG_NUMLOCK;

    bool m_held[256] = {};
    int m_lockFlags = 0;
    int m_key = 0;
    float m_x = 0.0f;
    float m_y = 0.0f;
    std::deque<HostInputEvent> m_queue;
};
