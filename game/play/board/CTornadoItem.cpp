// The tornado: a mover with a whirl that shakes the chips it passes.
#include "game/play/board/CTornadoItem.h"

#include "engine/assets/CFAnimation.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CChip.h"
#include "game/play/scene/PlayServices.h"

// Stays null until a tornado is constructed.
CTornadoItem* CTornadoItem::s_current = nullptr;

CTornadoItem::CTornadoItem(float x, float y) {
    CFAnimation* whirl = AttachPicture(x, y);
    // Without resources the whirl is not loaded, but it is still made visible and played.
    if (CFResource* resources = PlayServices::Resources()) {
        whirl->Load(resources, MODULE, EFFECT);
    }
    whirl->SetVisible(true, true);
    whirl->Play(true);
    SetSpeed(SPEED, DWELL);
    SetPos(x, y);
    // The newest tornado becomes current; an older one that is destroyed later leaves it alone.
    s_current = this;
}

CTornadoItem::~CTornadoItem() {
    // Only the current tornado clears the pointer, so destroying a replaced one keeps the newer
    // one registered.
    if (s_current == this) {
        s_current = nullptr;
    }
}

CFVector CTornadoItem::GetTouchPoint() const {
    CFAnimation* whirl = GetAnimation();
    // The point follows the whirl's current frame, so it moves as the animation plays.
    return whirl->GetObjectTopLeft(0, whirl->GetCurrentFrame());
}

void CTornadoItem::HitChipUnder(const std::vector<CBoardCell*>& cells) {
    CFVector point = GetTouchPoint();
    for (CBoardCell* cell : cells) {
        // The touch point is truncated to whole pixels before the outline test.
        if (cell->Contains(static_cast<int>(point.x), static_cast<int>(point.y))) {
            if (CChip* chip = cell->GetChip()) {
                chip->StartRandomWobble(false);
            }
            // The search ends at the first cell that holds the point, even when that cell has no
            // chip; later cells are not tested.
            return;
        }
    }
}
