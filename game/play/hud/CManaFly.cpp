// The mana spark: a mover with a looping spark picture.
#include "game/play/hud/CManaFly.h"

#include "engine/assets/CFAnimation.h"
#include "game/play/scene/PlayServices.h"

CManaFly::CManaFly() {
    CFVector pos = GetPos();
    m_animation = new CFAnimation(GetLayer(), pos.x, pos.y);
    m_animation->Load(PlayServices::Resources(), "Interface", "mana_fly");
    m_animation->SetVisible(true, true);
    m_animation->Play(true);
    SetSpeed(SPEED, DWELL);
}

CManaFly::~CManaFly() { delete m_animation; }

void CManaFly::SetPos(float x, float y) {
    CMover::SetPos(x, y);
    m_animation->SetPosition(x, y, true);
}
