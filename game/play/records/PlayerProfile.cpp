// A player's record in the profiles file: the values of a new player and the name field.
#include "game/play/records/PlayerProfile.h"

#include <algorithm>
#include <cstring>

void PlayerProfile::InitNew(const std::string& name) {
    // The zeroing has to come first: each setter below writes only its own field, so every field
    // not set here stays 0.
    std::memset(bytes, 0, sizeof(bytes));
    SetName(name);
    SetRegularProgress(NEW_REGULAR_PROGRESS);
    SetTutorialEnabled(true);
    SetMusicVolume(NEW_MUSIC_VOLUME);
    SetAmbienceVolume(NEW_AMBIENCE_VOLUME);
    SetEffectsVolume(NEW_EFFECTS_VOLUME);
    SetTrophyNoticeDue(true);
    SetMapTourDue(true);
    SetFirstMapVisit(true);
    SetLastFirstCompletion(NO_LEVEL_COMPLETED);
    for (int location = 0; location < LOCATION_COUNT; ++location) {
        SetCongratulationDue(location, true);
    }
    SetHintsOn(true);
}

std::string PlayerProfile::GetName() const {
    const char* name = reinterpret_cast<const char*>(bytes + OFFSET_NAME);
    // strnlen stops at MAX_NAME_LENGTH, so a field with no 0 in its first 15 bytes gives 15
    // characters and the 16th byte is never read.
    return std::string(name, ::strnlen(name, MAX_NAME_LENGTH));
}

void PlayerProfile::SetName(const std::string& name) {
    // The whole 16-byte field is cleared before at most 15 bytes are copied, so byte 15 always
    // stays 0 and no tail of an older, longer name is left behind.
    std::memset(bytes + OFFSET_NAME, 0, NAME_SIZE);
    std::memcpy(bytes + OFFSET_NAME, name.data(), std::min(name.size(), MAX_NAME_LENGTH));
}

bool PlayerProfile::HasTerminatedName() const {
    // Searches all 16 bytes, including the last one GetName never reads, so a record loaded from a
    // file can be checked for a missing terminator.
    return std::memchr(bytes + OFFSET_NAME, 0, NAME_SIZE) != nullptr;
}
