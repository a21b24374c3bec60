// The tornado: a mover with a whirl that shakes the chips it passes.
#include "game/play/board/CTornadoItem.h"

#include "engine/assets/CFAnimation.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CChip.h"
#include "game/play/scene/PlayServices.h"

CTornadoItem* CTornadoItem::s_current = nullptr;

CTornadoItem::CTornadoItem(float x, float y) {
    m_animation = new CFAnimation(GetLayer(), x, y);
    if (CFResource* resources = PlayServices::Resources()) {
        m_animation->Load(resources, MODULE, EFFECT);
    }
    m_animation->SetVisible(true, true);
    m_animation->Play(true);
    SetSpeed(SPEED, DWELL);
    SetPos(x, y);
    s_current = this;
}

CTornadoItem::~CTornadoItem() {
    delete m_animation;
    if (s_current == this) {
        s_current = nullptr;
    }
}

void CTornadoItem::SetPos(float x, float y) {
    CMover::SetPos(x, y);
    m_animation->SetPosition(x, y, true);
}

CFVector CTornadoItem::GetTouchPoint() const {
    return m_animation->GetObjectTopLeft(0, m_animation->GetCurrentFrame());
}

void CTornadoItem::HitChipUnder(const std::vector<CBoardCell*>& cells) {
    CFVector point = GetTouchPoint();
    for (CBoardCell* cell : cells) {
        if (cell->Contains(static_cast<int>(point.x), static_cast<int>(point.y))) {
            if (CChip* chip = cell->GetChip()) {
                chip->StartRandomWobble(false);
            }
            return;
        }
    }
}
