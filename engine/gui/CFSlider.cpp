// Sliders.
#include "engine/gui/CFSlider.h"

#include <cmath>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/gui/CFMouse.h"
#include "platform/host/CLogger.h"

constexpr CLogger LOG("Slider");

namespace {

// NaN falls to 0: a broken track must not carry a value nobody can compare.
float ClampUnit(float value) {
    // Written as !(value > 0) so that NaN, zero and negatives all give 0; 1.3 gives 1 and 0.4
    // stays 0.4.
    if (!(value > 0.0f)) {
        return 0.0f;
    }
    return value > 1.0f ? 1.0f : value;
}

} // namespace

// The thumb is the slider's only child. Slider and thumb share the enter, leave, over and up
// handlers, so the thumb counts as part of the slider; only a press on the thumb starts a drag.
CFSlider::CFSlider(CFResource* resource, CFMouse* mouse)
    : m_hge(hgeCreate(HOST_VERSION)), m_layer(new CFAnimationLayer()), m_thumb(new CFObject()), m_mouse(mouse) {
    m_resource = resource;
    AddChild(m_thumb);
    m_updateEvent += MakeDelegate(this, &CFSlider::OnUpdate);
    m_renderEvent += MakeDelegate(this, &CFSlider::OnRender);
    m_enterEvent += MakeDelegate(this, &CFSlider::OnEnter);
    m_leaveEvent += MakeDelegate(this, &CFSlider::OnLeave);
    m_overEvent += MakeDelegate(this, &CFSlider::OnOver);
    m_downEvent += MakeDelegate(this, &CFSlider::OnDown);
    m_upEvent += MakeDelegate(this, &CFSlider::OnUp);
    m_thumb->m_enterEvent += MakeDelegate(this, &CFSlider::OnEnter);
    m_thumb->m_leaveEvent += MakeDelegate(this, &CFSlider::OnLeave);
    m_thumb->m_overEvent += MakeDelegate(this, &CFSlider::OnOver);
    m_thumb->m_downEvent += MakeDelegate(this, &CFSlider::OnThumbDown);
    m_thumb->m_upEvent += MakeDelegate(this, &CFSlider::OnUp);
}

CFSlider::~CFSlider() {
    // A widget root must not keep a slider that is gone as its captured widget.
    if (m_captured != 0) {
        SetCapture(false);
    }
    // Only tracks made by AddTrack are deleted; attached tracks are merely forgotten.
    while (!m_ownedTracks.empty()) {
        delete m_ownedTracks.back();
        m_ownedTracks.pop_back();
    }
    m_tracks.clear();
    delete m_layer;
    m_layer = nullptr;
    delete m_thumb;
    m_thumb = nullptr;
    // The base keeps the child list, which would otherwise still hold the deleted thumb.
    m_children.clear();
    m_hge->Release();
}

CFAnimation* CFSlider::AddTrack(const char* module, const char* effect) {
    auto* track = new CFAnimation(m_layer, NO_POSITION, NO_POSITION);
    track->Load(m_resource, module, effect);
    track->SetVisible(IsVisible(), true);
    m_ownedTracks.push_back(track);
    UseTrack(track);
    return track;
}

void CFSlider::AttachTrack(CFAnimation* track) {
    if (track == nullptr) {
        if (m_nullTrackLogged == 0) {
            m_nullTrackLogged = 1;
            LOG.Error(m_hge, "no track animation to attach (a missing layout part); the slider stays empty");
        }
        return;
    }
    UseTrack(track);
}

void CFSlider::UseTrack(CFAnimation* track) {
    track->PlayPart("normal", false);
    m_tracks.push_back(track);
    // Only the first track lays the slider out; Layout reads the first track alone, so later
    // tracks just play "normal".
    if (m_tracks.size() == 1) {
        Layout(true);
    }
}

float CFSlider::GetValue() const {
    // The clamp happens on read, so m_value may itself lie outside 0..1: after SetValue(1.5) this
    // returns 1.
    return ClampUnit(m_dragging != 0 ? m_value + m_dragDelta : m_value);
}

void CFSlider::SetValue(float value) {
    const bool cancelled = m_dragging != 0;
    m_dragging = 0;
    m_value = value;
    m_dragDelta = 0.0f;
    // The drag that held the mouse is over: a slider left captured would take every later event.
    if (cancelled && m_captured != 0) {
        SetCapture(false);
    }
    Layout(true);
}

void CFSlider::Layout(bool withBody) {
    CFAnimation* track = FirstTrack();
    if (track == nullptr) {
        return;
    }
    const float value = GetValue();
    // Remembered so that OnUpdate can tell when the thumb and frame no longer match the value.
    m_laidOutValue = value;
    const int frames = track->GetFrameCount();
    if (frames < 1 || track->GetObjectCount() < 2) {
        if (m_brokenTrackLogged == 0) {
            m_brokenTrackLogged = 1;
            LOG.Error(m_hge,
                      "track %s has %d objects and %d frames; a track needs the thumb, the body "
                      "and a frame, so the slider stays empty",
                      track->GetEffectName().c_str(), track->GetObjectCount(), frames);
        }
        return;
    }
    const int last = frames - 1;
    // The thumb's end positions come from object 0 on the last frame and then on frame 0; the
    // final SetFrame leaves the track on the value's frame. With 11 frames and value 0.25 that
    // frame is 2.5.
    track->SetFrame(static_cast<float>(last), true, true);
    CFAnimation::Rect end = track->GetObjectRect(0, last);
    m_thumbX1 = static_cast<float>(end.x);
    m_thumbY1 = static_cast<float>(end.y);
    track->SetFrame(0.0f, true, true);
    CFAnimation::Rect start = track->GetObjectRect(0, 0);
    m_thumbX0 = static_cast<float>(start.x);
    m_thumbY0 = static_cast<float>(start.y);
    track->SetFrame(static_cast<float>(last) * value, false, true);
    // The thumb moves linearly between the two end positions, keeping the first frame's y: ends at
    // x 100 and 300 with value 0.25 put it at x 150.
    m_thumb->SetRect(m_thumbX0 + value * (m_thumbX1 - m_thumbX0), m_thumbY0, static_cast<float>(start.width),
                     static_cast<float>(start.height));
    if (withBody) {
        CFAnimation::Rect body = track->GetObjectRect(1, 0);
        SetRect(static_cast<float>(body.x), static_cast<float>(body.y), static_cast<float>(body.width),
                static_cast<float>(body.height));
    }
}

void CFSlider::PlayVisual(const char* part) {
    m_layer->PlayPart(part, false);
}

void CFSlider::BeginDrag() {
    // Sends the start event only when no drag is already running. Capture is taken so that the
    // pointer keeps driving the slider off its rectangle; Layout(false) leaves the slider's
    // rectangle alone.
    if (m_dragging == 0 && !m_dragStartEvent.IsEmpty()) {
        m_dragStartEvent.Invoke(this);
    }
    SetCapture(true);
    m_dragging = 1;
    m_dragDelta = 0.0f;
    m_startX = m_mouse != nullptr ? m_mouse->m_x : 0.0f;
    m_startY = m_mouse != nullptr ? m_mouse->m_y : 0.0f;
    Layout(false);
}

void CFSlider::StepDrag() {
    if (m_dragging == 0) {
        return;
    }
    if (!m_dragEvent.IsEmpty()) {
        m_dragEvent.Invoke(this);
    }
    const float span = m_thumbX1 - m_thumbX0;
    if (span == 0.0f || !std::isfinite(span)) {
        // A thumb that never moves gives no scale for the pointer's travel.
        if (m_stillThumbLogged == 0) {
            m_stillThumbLogged = 1;
            CFAnimation* track = FirstTrack();
            LOG.Warning(m_hge,
                        "the thumb of track %s sits at the same place on the first and the last "
                        "frame; dragging it changes nothing",
                        track != nullptr ? track->GetEffectName().c_str() : "");
        }
        m_dragDelta = 0.0f;
        return;
    }
    const float x = m_mouse != nullptr ? m_mouse->m_x : m_startX;
    // Horizontal travel only, scaled by the thumb's span. With a span of 200 and a pointer moved
    // 50 to the right, the delta is 0.25; with a committed 0.6 the value reads 0.85, and a move of
    // 150 reads 1 after the clamp.
    m_dragDelta = (x - m_startX) / span;
}

void CFSlider::EndDrag() {
    if (m_dragging == 0) {
        return;
    }
    if (!m_dragEndEvent.IsEmpty()) {
        m_dragEndEvent.Invoke(this);
    }
    SetCapture(false);
    // Must run before m_dragging is cleared: GetValue adds the delta only while dragging, so the
    // drag's change would otherwise be lost. The committed value is clamped here.
    m_value = GetValue();
    m_dragging = 0;
    m_dragDelta = 0.0f;
    Layout(false);
}

void CFSlider::OnUpdate(float dt) {
    // The track also plays the mouse parts, and a layout it belongs to may play it: whatever moved it
    // off its value's frame, it goes back there before it is drawn.
    CFAnimation* track = FirstTrack();
    // Re-lays out when the value moved, for example during a drag step, or when something is
    // playing the track.
    if (GetValue() != m_laidOutValue || (track != nullptr && track->IsPlaying())) {
        Layout(false);
    }
    m_layer->Update(dt);
}

void CFSlider::OnRender() {
    m_layer->Render();
}

void CFSlider::OnEnter(CFObject*, int) {
    if (IsEnabled()) {
        PlayVisual("enter");
    }
}

void CFSlider::OnLeave(CFObject*, int) {
    if (IsEnabled()) {
        PlayVisual("leave");
    }
}

void CFSlider::OnOver(CFObject*, int) {
    if (IsEnabled()) {
        PlayVisual("over");
        // Drag steps ride on the over event of the slider or its thumb; a disabled slider neither
        // shows the part nor steps.
        StepDrag();
    }
}

void CFSlider::OnDown(CFObject*, int) {
    // A press on the track outside the thumb only shows the press.
    if (IsEnabled()) {
        PlayVisual("down");
    }
}

void CFSlider::OnUp(CFObject*, int) {
    if (IsEnabled()) {
        PlayVisual("up");
        // An up from the slider or the thumb ends the drag; EndDrag does nothing when no drag
        // runs.
        EndDrag();
    }
}

void CFSlider::OnThumbDown(CFObject*, int) {
    if (IsEnabled()) {
        PlayVisual("down");
        BeginDrag();
    }
}
