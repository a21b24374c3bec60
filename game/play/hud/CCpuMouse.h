// The computer's pointer in a duel: a mover that glides from cell to cell while the computer draws its
// chain, so the player can follow its move. One exists while the in-game screen does.
#pragma once

#include "game/play/hud/CMover.h"

class CCpuMouse : public CMover {
public:
    static constexpr float SPEED = 250.0f;
    static constexpr float DWELL = 0.25f;

    // Becomes the process-wide pointer; its picture ("Interface", "cpu_mouse") starts hidden.
    CCpuMouse();
    // Stops being the process-wide pointer.
    ~CCpuMouse() override;

    // The computer's pointer, or null.
    static CCpuMouse* GetInstance() { return s_instance; }

    // Remembers whether the pointer should show; the picture is shown or hidden only with apply.
    void SetVisible(bool visible, bool apply);
    bool IsVisible() const { return m_visible; }

private:
    static CCpuMouse* s_instance;

    bool m_visible = false;
};
