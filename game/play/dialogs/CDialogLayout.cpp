// The dialogs over the play.
#include "game/play/dialogs/CDialogLayout.h"

#include "game/play/scene/PlayServices.h"

// Every layout is built on the resource manager and mouse that PlayServices returns, so layouts
// need the play services in place first.
CDialogLayout::CDialogLayout() : CFDialog(PlayServices::Resources(), PlayServices::Mouse()) {}

CDialogLayout::CDialogLayout(const char* module, const char* effect, bool childrenFollow, bool loadModule)
    : CDialogLayout() {
    // Open takes loadModule before childrenFollow, the reverse of this constructor's parameter
    // order.
    Open(module, effect, loadModule, childrenFollow);
}
