// The current play scene: registration of the screen a level is played on.
#include "game/play/scene/CPlayScene.h"

const std::vector<CBoardCell*> CPlayScene::s_noCells;
CPlayScene* CPlayScene::s_current = nullptr;

CPlayScene::CPlayScene() { s_current = this; }

CPlayScene::~CPlayScene() {
    if (s_current == this) {
        s_current = nullptr;
    }
}
