// A sound track of an effect: one sound key per frame. Sound objects are kept apart from the drawn
// objects and do not count as objects of their module.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/assets/CFSoundKey.h"

struct CFSoundObject {
    CFSoundObject() = default;
    CFSoundObject(std::string objectName, int objectValue) : name(std::move(objectName)), value(objectValue) {}

    std::string name;
    std::vector<CFSoundKey> keys; // index = frame number
    i32 value = 0;                // the script's int argument, stored with the object
};
