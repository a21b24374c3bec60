// A button: an animated widget that shows the mouse on it by playing the parts "enter", "leave",
// "over", "down" and "up" of its visuals. Owners hear its click event. A state set with a pin holds
// until it is reset, whatever the mouse does.
#pragma once

#include <string>

#include "engine/gui/CFAnimatedObject.h"

class CFButton : public CFAnimatedObject {
public:
    explicit CFButton(CFResource* resource);

    // Plays the part (remembered for RestoreState); with pin, mouse states no longer change the look.
    void SetState(const char* part, bool loop, bool pin);
    void RestoreState();
    // Unpins; with playNormal the "normal" part plays.
    void ResetState(bool playNormal);
    bool IsPinned() const { return m_pinned != 0; }

private:
    void OnEnter(CFObject* sender, int button);
    void OnLeave(CFObject* sender, int button);
    void OnOver(CFObject* sender, int button);
    void OnDown(CFObject* sender, int button);
    void OnUp(CFObject* sender, int button);
    void PlayMouseState(const char* part);

    u8 m_pinned = 0;
    // The left button went down on this button and has not come up or left it: "over" is fired every
    // frame and would replace the pressed look at once.
    u8 m_held = 0;
    std::string m_rememberedPart;
    u8 m_rememberedLoop = 0;
    u8 m_rememberedPin = 0;
};
