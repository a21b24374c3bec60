// The computer's pointer: a mover with the pointer picture.
#include "game/play/hud/CCpuMouse.h"

#include "engine/assets/CFAnimation.h"
#include "game/play/scene/PlayServices.h"

CCpuMouse* CCpuMouse::s_instance = nullptr;

CCpuMouse::CCpuMouse() {
    s_instance = this;
    CFVector pos = GetPos();
    m_animation = new CFAnimation(GetLayer(), pos.x, pos.y);
    m_animation->Load(PlayServices::Resources(), "Interface", "cpu_mouse");
    m_animation->SetVisible(false, true);
    m_animation->Play(false);
    SetSpeed(SPEED, DWELL);
}

CCpuMouse::~CCpuMouse() {
    delete m_animation;
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

void CCpuMouse::SetPos(float x, float y) {
    CMover::SetPos(x, y);
    m_animation->SetPosition(x, y, true);
}

void CCpuMouse::SetVisible(bool visible, bool apply) {
    m_visible = visible ? 1 : 0;
    if (apply) {
        m_animation->SetVisible(visible, true);
    }
}
