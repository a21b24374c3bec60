// A named range of an effect's frames ("show", "hide", "over", ...) that widgets and screens play by
// name.
#pragma once

#include <string>
#include <utility>

#include "platform/host/Hge.h"

struct CFNamedPart {
    CFNamedPart() = default;
    CFNamedPart(std::string partName, int firstFrame, int lastFrame, int partValue)
        : name(std::move(partName)), first(firstFrame), last(lastFrame), value(partValue) {}

    std::string name;
    i32 first = 0; // first frame played
    i32 last = 0;  // last frame played (inclusive)
    i32 value = 0; // the script's third int, stored with the part
};
