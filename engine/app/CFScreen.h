// The base of every full screen and every dialog screen: update and render events, a widget root, flags
// (suspended, visible, active, closed), a name, modal child screens with the results they leave, and the
// transition that fades from a snapshot of the previous screen.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/app/CFScreenResult.h"
#include "engine/core/Delegates.h"
#include "platform/host/Hge.h"

class CFObjectController;
class CFSprite;

class CFScreen {
public:
    // Transition modes.
    static constexpr int TRANSITION_NONE = 0;
    static constexpr int TRANSITION_FADE = 1;
    static constexpr int TRANSITION_BLACK = 2;

    CFScreen();
    // Deletes every child, then the widget root; the events delete their delegates.
    virtual ~CFScreen();
    CFScreen(const CFScreen&) = delete;
    CFScreen& operator=(const CFScreen&) = delete;

    // Once per frame: transition, widget root (when active), children (closed ones filed and deleted),
    // then the update event. dt in seconds.
    void Update(float dt);
    // Draws the widget root, the children and the render event, with the transition on top; nothing while
    // invisible.
    void Render();

    // Starts a transition from the snapshot (not owned): mode 1 fades it out over duration seconds; mode 2
    // darkens it to black, then brightens the new screen, duration seconds each.
    void StartTransition(int mode, float duration, CFSprite* snapshot);

    // Adds a modal child (owned from now on); any result filed under its name is dropped and a running
    // record is filed for it.
    void AddChild(CFScreen* child);

    void SetVisible(bool visible) { m_visible = visible; }
    bool IsVisible() const { return m_visible; }
    void SetActive(bool active) { m_active = active; }
    bool IsActive() const { return m_active; }
    void SetSuspended(bool suspended) { m_suspended = suspended; }
    bool IsSuspended() const { return m_suspended; }
    void SetName(const char* name) { m_name = name != nullptr ? name : ""; }
    const char* GetName() const { return m_name.c_str(); }
    void SetClosed(bool closed) { m_closed = closed; }
    bool IsClosed() const { return m_closed; }

    // True when the first record filed under name is finished.
    bool IsResultReady(const char* name) const;
    // Copies out and removes the first record filed under name (an empty record when there is none).
    CFScreenResult TakeResult(const char* name);

    CFObjectController* GetController() const { return m_controller; }
    const std::vector<CFScreen*>& GetChildren() const { return m_children; }
    const std::vector<CFScreenResult>& GetResults() const { return m_results; }
    // What this screen reports to its parent when it closes.
    CFScreenResult& GetOwnResult() { return m_result; }
    int GetTransitionMode() const { return m_mode; }
    int GetTransitionPhase() const { return m_phase; }
    int GetTransitionAlpha() const { return m_alpha; }

    CEvent0 m_renderEvent;
    CEvent1 m_updateEvent;

protected:
    // True when this screen's Update (Render) already ran in the update (render) pass now running. A pass
    // is one outermost call, the engine's once per frame, with everything it calls: a dialog that its
    // owner drives is reached by its parent's children walk too, and must not run the base twice.
    bool HasUpdatedThisFrame() const;
    bool HasRenderedThisFrame() const;

    Hge* m_hge;

private:
    // Advances the transition; false while it holds the screen (first phase of mode 2).
    bool StepTransition(float dt);
    void RenderContent();

    CFObjectController* m_controller;
    bool m_suspended = false;
    bool m_visible = true;
    bool m_active = true;
    bool m_closed = false;
    std::string m_name;
    std::vector<std::pair<bool, bool>> m_savedFlags;
    std::vector<CFScreenResult> m_results;

    CFSprite* m_snapshot = nullptr;
    float m_duration = 0.0f;
    float m_timeLeft = 0.0f;
    int m_phase = 0;
    int m_phaseCount = 0;
    int m_mode = TRANSITION_NONE;
    int m_alpha = 0;
    HostQuad m_quad = {};

    std::vector<CFScreen*> m_children;
    CFScreenResult m_result;
    u32 m_updateStamp = 0;
    u32 m_renderStamp = 0;
};
