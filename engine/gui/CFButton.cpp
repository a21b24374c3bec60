// Buttons.
#include "engine/gui/CFButton.h"

namespace {

constexpr int LEFT_BUTTON = 1;

} // namespace

// Routes the five mouse events of the base to this class's handlers, so every mouse change plays
// the matching part unless the button is pinned.
CFButton::CFButton(CFResource* resource) : CFAnimatedObject(resource) {
    m_enterEvent += MakeDelegate(this, &CFButton::OnEnter);
    m_leaveEvent += MakeDelegate(this, &CFButton::OnLeave);
    m_overEvent += MakeDelegate(this, &CFButton::OnOver);
    m_downEvent += MakeDelegate(this, &CFButton::OnDown);
    m_upEvent += MakeDelegate(this, &CFButton::OnUp);
    SetKind(KIND_BUTTON);
}

void CFButton::SetState(const char* part, bool loop, bool pin) {
    // A null part is stored as the empty string, so RestoreState always has a string to replay.
    m_rememberedPart = part != nullptr ? part : "";
    m_rememberedLoop = loop ? 1 : 0;
    m_rememberedPin = pin ? 1 : 0;
    // Calls PlayState directly rather than PlayMouseState, so the part plays even while the button
    // is already pinned.
    PlayState(m_rememberedPart.c_str(), loop);
    m_pinned = pin ? 1 : 0;
}

void CFButton::RestoreState() {
    // The local copy keeps the pointer handed to SetState apart from m_rememberedPart, which
    // SetState overwrites first.
    std::string part = m_rememberedPart;
    SetState(part.c_str(), m_rememberedLoop != 0, m_rememberedPin != 0);
}

void CFButton::ResetState(bool playNormal) {
    if (playNormal) {
        PlayState("normal", false);
    }
    m_pinned = 0;
}

void CFButton::PlayMouseState(const char* part) {
    // While pinned, every mouse part is dropped and the pinned look stays.
    if (m_pinned == 0) {
        PlayState(part, false);
    }
}

void CFButton::OnEnter(CFObject*, int) {
    PlayMouseState("enter");
}

void CFButton::OnLeave(CFObject*, int) {
    // Leaving clears the hold, so "over" plays again when the pointer comes back.
    m_held = 0;
    PlayMouseState("leave");
}

void CFButton::OnOver(CFObject*, int) {
    if (m_held == 0) {
        PlayMouseState("over");
    }
}

void CFButton::OnDown(CFObject*, int button) {
    // Only the left button sets the hold; a right press clears it, so the next "over" replaces
    // "down" at once.
    m_held = button == LEFT_BUTTON ? 1 : 0;
    PlayMouseState("down");
}

void CFButton::OnUp(CFObject*, int) {
    m_held = 0;
    PlayMouseState("up");
}
