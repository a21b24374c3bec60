// The mana spark: a mover with a looping spark picture.
#include "game/play/hud/CManaFly.h"

#include "engine/assets/CFAnimation.h"
#include "game/play/scene/PlayServices.h"

CManaFly::CManaFly() {
    CFVector pos = GetPos();
    CFAnimation* spark = AttachPicture(pos.x, pos.y);
    spark->Load(PlayServices::Resources(), "Interface", "mana_fly");
    spark->SetVisible(true, true);
    spark->Play(true);
    SetSpeed(SPEED, DWELL);
}
