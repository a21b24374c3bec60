// The computer's pointer: a mover with the pointer picture.
#include "game/play/hud/CCpuMouse.h"

#include "engine/assets/CFAnimation.h"
#include "game/play/scene/PlayServices.h"

CCpuMouse* CCpuMouse::s_instance = nullptr;

CCpuMouse::CCpuMouse() {
    s_instance = this;
    CFVector pos = GetPos();
    // The picture's tip stands at the mover's position.
    CFAnimation* pointer = AttachPicture(pos.x, pos.y);
    pointer->Load(PlayServices::Resources(), "Interface", "cpu_mouse");
    pointer->SetVisible(false, true);
    pointer->Play(false);
    SetSpeed(SPEED, DWELL);
}

CCpuMouse::~CCpuMouse() {
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

void CCpuMouse::SetVisible(bool visible, bool apply) {
    m_visible = visible;
    if (apply) {
        GetAnimation()->SetVisible(visible, true);
    }
}
