// The widget root of a screen or panel: it hands the frame's mouse state to its root widgets, topmost
// first, keeps the captured widget, updates and draws the roots, and can switch input off and back.
#pragma once

#include <vector>

#include "platform/host/Hge.h"

class CFMouse;
class CFObject;

class CFObjectController {
public:
    explicit CFObjectController(CFMouse* mouse);
    // The roots are not deleted: their owners delete them.
    ~CFObjectController();
    CFObjectController(const CFObjectController&) = delete;
    CFObjectController& operator=(const CFObjectController&) = delete;

    // Adds a root (once) and hears the capture event of it and of every widget below it.
    void AddObject(CFObject* object);
    void RemoveObject(CFObject* object);
    void RemoveAll();
    bool HasObject(const CFObject* object) const;

    // Dispatches the mouse, then updates every root (dt in seconds).
    void Update(float dt);
    // Draws every root from first to last (later roots lie on top).
    void Render();
    // Offers the frame's mouse state to the captured widget, or to the roots topmost first.
    void DispatchMouse(CFObject* captured);

    void Enable() { m_enabled = 1; }
    void Disable() { m_enabled = 0; }
    bool IsEnabled() const { return m_enabled != 0; }
    // Saves the input switch; PopState restores the last saved one (nothing on an empty stack).
    void PushState() { m_saved.push_back(m_enabled != 0); }
    void PopState();
    CFObject* GetCaptured() const { return m_captured; }
    // The mouse this root reads, for widgets that follow the pointer themselves.
    CFMouse* GetMouse() const { return m_mouse; }

private:
    void HookCapture(CFObject* object);
    void OnCaptureChanged(CFObject* sender, bool on);

    std::vector<CFObject*> m_roots;
    Hge* m_hge;
    u8 m_enabled = 1;
    std::vector<bool> m_saved;
    CFMouse* m_mouse;
    CFObject* m_captured = nullptr;
};
