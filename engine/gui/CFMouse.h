// The mouse and cursor manager: each frame it gives the game the pointer in logical 800x600 coordinates
// and one state per button (0 nothing, 1 released, 2 pressed, 3 double press), and it owns the cursor:
// the system cursor, or the game's own animated cursor drawn on top of everything.
#pragma once

#include <string>

#include "platform/host/Hge.h"

class CFAnimation;
class CFAnimationLayer;
class CFResource;

class CFMouse {
public:
    static constexpr int STATE_NONE = 0;
    static constexpr int STATE_RELEASED = 1;
    static constexpr int STATE_PRESSED = 2;
    static constexpr int STATE_DOUBLE = 3;
    static constexpr int CURSOR_COUNT = 3;

    // Stores itself as the process-wide mouse; reads the window size.
    CFMouse();
    ~CFMouse();
    CFMouse(const CFMouse&) = delete;
    CFMouse& operator=(const CFMouse&) = delete;

    static CFMouse* GetInstance();

    // Reads the window size from the host and the scale to logical pixels.
    void Init();
    // Once per frame: pointer and button states, then the cursor animation.
    void Update(float dt);
    // Draws the game's cursor when it is on and visible.
    void Render();

    // 1 when the left button acted this frame, else 2 when the right one did, else 0.
    int GetButton() const;
    // The state of the button GetButton names (0 when none acted).
    int GetButtonState() const;
    // The non-zero state before the last one of button 1 (left) or 2 (right).
    int GetPreviousState(int button) const;
    int GetLeftState() const { return m_leftState; }
    int GetRightState() const { return m_rightState; }

    void SetResources(CFResource* resources) { m_resources = resources; }
    // Names the module and effect of cursor n (0..2); loads the module when it is not loaded yet.
    void DefineCursor(int n, const char* module, const char* effect);
    // Selects cursor n and plays its animation, looping.
    void SetCursorShape(int n);
    int GetCursorShape() const { return m_selected; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible);
    bool IsCustomCursor() const { return m_custom; }
    void SetCustomCursor(bool custom);

    // Pointer position in logical pixels.
    float m_x = 0.0f;
    float m_y = 0.0f;

private:
    struct CursorEntry {
        std::string effect;
        std::string module;
    };

    void UpdatePosition();
    int ButtonMachine(int key, bool* latch, bool* acted, int lastState, int previousFrameState);

    static CFMouse* s_instance;

    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_width = 800.0f;
    float m_height = 600.0f;
    CursorEntry m_cursors[CURSOR_COUNT];
    CFResource* m_resources = nullptr;
    CFAnimationLayer* m_layer = nullptr;
    CFAnimation* m_cursor = nullptr;
    int m_selected = -1;
    Hge* m_hge;
    bool m_visible = true;
    bool m_custom = false;
    bool m_rightLatch = false;
    bool m_leftLatch = false;
    bool m_leftActed = false;
    bool m_rightActed = false;
    int m_leftState = 0;
    int m_rightState = 0;
    int m_lastLeft = 0;
    int m_lastRight = 0;
    int m_previousLeft = 0;
    int m_previousRight = 0;
    float m_previousX = 0.0f;
    float m_previousY = 0.0f;
};
