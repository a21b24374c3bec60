// The host's input as the game sees it in one frame: the operating system's events of the frame are
// gathered first, then the frame function reads them. GetKey gives one key or button a frame to every
// reader: a mouse button pressed in the frame, else the oldest key press not yet handed out, so keys
// typed faster than the frames come are handed out one a frame and none is lost (auto-repeats of a held
// key and Shift, Ctrl and Alt alone are not keys of their own). A key that went down in the frame reads as held for
// that frame, and Shift, Ctrl and Alt read as held while a key pressed with them is handed out, so a chord pressed and
// let go within one frame still counts once. The event queue holds a record for every input event
// (the mouse manager takes the button presses) and is cleared when the frame ends.
// A mouse button going down or up ends the frame's input: the game reads the pointer once a frame, so
// the frame of a press or a release must see the pointer where it happened. The hosts stop feeding
// the batch there and hand everything that came after it (motion, keys, further buttons, window
// events) to the next frames, in the order it came.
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

    // True once a mouse button went down or up in this frame's batch: the host feeds nothing more to
    // this frame and keeps what comes next for the next one.
    bool IsBatchClosed() const { return m_batchClosed; }

    // After the frame function: the frame's key is used up and any events not taken are dropped; the
    // next batch is open.
    void EndFrame();

    int GetKey() const;
    bool GetKeyState(int key) const;
    bool GetEvent(HostInputEvent* event);
    void GetMousePos(float* x, float* y) const;
    std::size_t QueuedEvents() const { return m_queue.size(); }

private:
    int Modifiers() const;
    void Push(int type, int key, int flags, int chr, int wheel);

    static constexpr int LOCK_FLAG_MASK =
        HOST_EVENT_FLAG_CAPSLOCK | HOST_EVENT_FLAG_SCROLLLOCK | HOST_EVENT_FLAG_NUMLOCK;

    // A key press waiting to be handed out, with the modifiers (Shift, Ctrl, Alt) held as it went down.
    struct QueuedKey {
        int key;
        bool shift;
        bool ctrl;
        bool alt;
    };
    // More presses than any typist or key macro makes between two frames; past it new presses are
    // dropped, so a stuck event source cannot grow the queue without end.
    static constexpr std::size_t MAX_QUEUED_KEYS = 256;

    bool m_held[256] = {};
    bool m_downThisFrame[256] = {};
    int m_lockFlags = 0;
    int m_button = 0; // the mouse button pressed in this frame, 0 when none
    bool m_batchClosed = false;
    std::deque<QueuedKey> m_keys;
    float m_x = 0.0f;
    float m_y = 0.0f;
    std::deque<HostInputEvent> m_queue;
};
