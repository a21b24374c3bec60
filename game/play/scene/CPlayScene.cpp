// The neutral play scene's one piece of data: the empty cell list it answers with.
#include "game/play/scene/CPlayScene.h"

const std::vector<CBoardCell*> CPlayScene::s_noCells;
