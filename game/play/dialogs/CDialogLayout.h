// A dialog of the game: the dialog skeleton on the game's resource manager and the engine's mouse,
// opened at once with "show" or loaded and shown by its owner. The dialog keeps one of these, builds its widgets
// through it when Step says "show" has ended, and leaves them to it: they are deleted with it.
#pragma once

#include "engine/gui/CFDialog.h"

class CDialogLayout : public CFDialog {
public:
    // Nothing loaded yet: the owner calls Load (or Open) and Show.
    CDialogLayout();
    // Loads (module, effect) (loading the module first with loadModule), shows it with its children and
    // starts "show". With childrenFollow false the children no longer follow the layout's playback from
    // the start.
    CDialogLayout(const char* module, const char* effect, bool childrenFollow, bool loadModule = true);
};
