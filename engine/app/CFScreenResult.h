// What a closed child screen (a dialog) leaves with its parent, filed under the child's name.
#pragma once

#include <string>

#include "platform/host/Hge.h"

struct CFScreenResult {
    u8 state = 0;     // 1 running, 0 finished
    std::string name; // the child's name
    i32 value = 0;    // -1 while running; dialogs report 1 yes, 2 no, 3 ok, 4 cancel
    std::wstring text;
};
