// The dialogs over the play.
#include "game/play/dialogs/CDialogLayout.h"

#include "engine/app/CFEngine.h"
#include "game/play/scene/PlayServices.h"

namespace {

CFMouse* EngineMouse() {
    CFEngine* engine = CFEngine::GetExisting();
    return engine != nullptr ? engine->GetMouse() : nullptr;
}

} // namespace

CDialogLayout::CDialogLayout() : CFDialog(PlayServices::Resources(), EngineMouse()) {}

CDialogLayout::CDialogLayout(const char* module, const char* effect, bool childrenFollow, bool loadModule)
    : CDialogLayout() {
    Open(module, effect, loadModule, childrenFollow);
}
