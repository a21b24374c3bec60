// A horizontal slider with a value from 0 to 1, used for the volume settings and the duel strength. Its
// look is a track animation whose frames run from empty to full: the track shows the frame of the
// value, and the track's object 0 (the thumb) marks where the draggable thumb sits at the first and the
// last frame; object 1 is the body, which gives the slider its rectangle. While a drag runs the slider
// holds the mouse, so the thumb follows the pointer anywhere on the screen.
#pragma once

#include <vector>

#include "engine/gui/CFObject.h"

class CFAnimation;
class CFAnimationLayer;
class CFMouse;

// An event that carries only its sender (the slider's drag events).
using CEventSender = CEvent<CFObject*>;

class CFSlider : public CFObject {
public:
    // Its tracks load from resource; a drag follows mouse (both the screen's).
    CFSlider(CFResource* resource, CFMouse* mouse);
    // Deletes the tracks AddTrack made (attached ones belong to somebody else), the layer and the thumb.
    ~CFSlider() override;

    // A new track loaded from (module, effect) on the slider's own layer, owned; it plays "normal". The
    // first track lays the slider out. Returns the track (never null; empty when the effect is missing).
    CFAnimation* AddTrack(const char* module, const char* effect);
    // A track that belongs to somebody else (a dialog layout's "sl_" part), used like an own one; null is
    // refused with one log line.
    void AttachTrack(CFAnimation* track);

    // The committed value, plus the running drag's change; always within 0..1.
    float GetValue() const;
    // Commits v (clamped when read) and cancels a running drag without its end event, letting go of the
    // mouse.
    void SetValue(float value);
    bool IsDragging() const { return m_dragging != 0; }

    // Reads the thumb's end positions from the first track, puts the track on the value's frame and
    // places the thumb; withBody also takes the slider's rectangle from the track's object 1. A track
    // without two objects and a frame is reported once and leaves the rectangles as they are.
    void Layout(bool withBody);

    CFObject* GetThumb() const { return m_thumb; }
    CFAnimationLayer* GetLayer() const { return m_layer; }
    const std::vector<CFAnimation*>& GetTracks() const { return m_tracks; }

    // Fired with the slider when a drag begins, on every drag step, and when the drag ends (not when
    // SetValue cancels it).
    CEventSender m_dragStartEvent;
    CEventSender m_dragEvent;
    CEventSender m_dragEndEvent;

private:
    void UseTrack(CFAnimation* track);
    CFAnimation* FirstTrack() const { return m_tracks.empty() ? nullptr : m_tracks.front(); }
    void PlayVisual(const char* part);
    void BeginDrag();
    void StepDrag();
    void EndDrag();

    void OnUpdate(float dt);
    void OnRender();
    void OnEnter(CFObject* sender, int button);
    void OnLeave(CFObject* sender, int button);
    void OnOver(CFObject* sender, int button);
    void OnDown(CFObject* sender, int button);
    void OnUp(CFObject* sender, int button);
    void OnThumbDown(CFObject* sender, int button);

    Hge* m_hge;
    CFAnimationLayer* m_layer;
    std::vector<CFAnimation*> m_tracks;
    std::vector<CFAnimation*> m_ownedTracks;
    CFObject* m_thumb;
    CFMouse* m_mouse;
    u8 m_dragging = 0;
    float m_value = 0.0f;
    float m_dragDelta = 0.0f;
    float m_thumbX0 = 0.0f;
    float m_thumbY0 = 0.0f;
    float m_thumbX1 = 0.0f;
    float m_thumbY1 = 0.0f;
    float m_startX = 0.0f;
    float m_startY = 0.0f;
    float m_laidOutValue = 0.0f;
    // Each fault is reported once per slider.
    u8 m_brokenTrackLogged = 0;
    u8 m_stillThumbLogged = 0;
    u8 m_nullTrackLogged = 0;
};
