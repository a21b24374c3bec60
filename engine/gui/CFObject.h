// The widget base: a rectangle on the 800x600 logical screen with child widgets, a hover state with a
// delayed tooltip, and ten events that owners and derived widgets subscribe to (widgets have no virtual
// operations; behaviour hangs on the events). Screens hand the mouse to their widgets through a widget
// controller.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Delegates.h"
#include "engine/core/ScreenSpace.h"
#include "platform/host/Hge.h"

class CFResource;
class CFTooltip;

class CFObject {
public:
    // Mouse codes HandleMouse understands, beside the mouse manager's button states 0..3.
    static constexpr int CODE_OVER = 5;
    static constexpr int CODE_ENTER = 6;
    static constexpr int CODE_LEAVE = 7;

    CFObject();
    // Deletes the tooltip; the children are not deleted (their owners delete them). Virtual so that an
    // owner may delete any widget through its base.
    virtual ~CFObject();
    CFObject(const CFObject&) = delete;
    CFObject& operator=(const CFObject&) = delete;

    // The update event, every child's update, then the tooltip after the hover delay (dt in seconds).
    void Update(float dt);
    // When visible: the render event, every child, then the tooltip.
    void Render();
    // Offers a mouse code (0 nothing, 1 released, 2 pressed, 3 double press, 5 over, 6 enter, 7 leave)
    // with the acting button (1 left, 2 right, 0 none) at (x, y): children first, topmost first. True
    // when this element or a child took it.
    bool HandleMouse(float x, float y, int code, int button);

    void SetRect(float x, float y, float w, float h);
    // Moves the top-left corner only.
    void SetPosition(float x, float y);
    void GetPosition(float* x, float* y) const;
    void GetRect(float* x, float* y, float* w, float* h) const;
    // Edges included.
    bool HitTest(float x, float y) const;

    void AddChild(CFObject* child);
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    CFObject* GetChild(int i) const;
    bool HasChild(const CFObject* child) const;

    void Enter();
    void Leave();
    bool IsHovered() const { return m_hovered != 0; }

    // The tooltip: an effect of a module shown after delay seconds of hover (tooltips on from now).
    void SetTooltip(const char* module, const char* effect, float delay);
    void SetTooltipPosition(float x, float y);
    CFTooltip* GetTooltip() const { return m_tooltip; }

    void SetResource(CFResource* resource) { m_resource = resource; }
    CFResource* GetResource() const { return m_resource; }
    void ClearPressed() { m_pressed = 0; }
    bool IsPressed() const { return m_pressed != 0; }
    void SetEnabled(bool enabled) { m_enabled = enabled ? 1 : 0; }
    void SetVisible(bool visible) { m_visible = visible ? 1 : 0; }
    bool IsEnabled() const { return m_enabled != 0; }
    bool IsVisible() const { return m_visible != 0; }
    // Captured: the element takes the mouse anywhere; fires the capture event.
    void SetCapture(bool on);
    bool IsCaptured() const { return m_captured != 0; }

    void SetTag(int tag) { m_tag = tag; }
    int GetTag() const { return m_tag; }
    void SetName(const char* name) { m_name = name != nullptr ? name : ""; }
    const char* GetName() const { return m_name.c_str(); }

    CEvent2 m_overEvent;
    CEvent2 m_upEvent;
    CEvent2 m_downEvent;
    CEvent2 m_clickEvent;
    CEvent2 m_doubleClickEvent;
    CEvent2 m_enterEvent;
    CEvent2 m_leaveEvent;
    CEvent0 m_renderEvent;
    CEvent1 m_updateEvent;
    CEvent2B m_captureEvent;

protected:
    int m_tag = 0;
    std::string m_name;
    std::vector<CFObject*> m_children;
    u8 m_hovered = 0;
    float m_hoverTime = 0.0f;
    CFTooltip* m_tooltip = nullptr;
    std::string m_tooltipModule;
    std::string m_tooltipEffect;
    float m_tooltipDelay = 0.0f;
    u8 m_tooltipsOn = 0;
    float m_tooltipX = NO_POSITION;
    float m_tooltipY = NO_POSITION;
    u8 m_pressed = 0;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_width = 0.0f;
    float m_height = 0.0f;
    CFResource* m_resource = nullptr;
    u8 m_visible = 1;
    u8 m_enabled = 1;
    u8 m_captured = 0;
};
