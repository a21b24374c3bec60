// Fuzz target: the profiles file. Whatever the file holds, the loaded store keeps at most ten players,
// a current player that exists (or none), names that end inside their field, a name for every player and
// none past them, nothing past the whole records of a short file, and a repaired image that loads again
// without further repair once saved. A file that needed any repair is kept as ".bad" exactly as it was;
// one that needed none is saved back unchanged.
#include "tests/fuzz/FuzzTargets.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/play/records/CProfileStore.h"
#include "platform/os/FileSystem.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const char* const PROFILES_PATH = "xdg/Hollowmere/Runeweave 2/profiles.dat";
const char* const BAD_PATH = "xdg/Hollowmere/Runeweave 2/profiles.dat.bad";

void CheckStore(CProfileStore& store) {
    int count = store.GetProfileCount();
    FUZZ_CHECK(count >= 0 && count <= ProfilesFileImage::MAX_PROFILES);
    PlayerProfile* current = store.GetCurrentProfile();
    FUZZ_CHECK(current == nullptr || (store.GetCurrentIndex() >= 0 && store.GetCurrentIndex() < count));
    FUZZ_CHECK(current != nullptr || count == 0);
    for (int i = -1; i <= ProfilesFileImage::MAX_PROFILES; ++i) {
        PlayerProfile* profile = store.GetProfile(i);
        FUZZ_CHECK((profile != nullptr) == (i >= 0 && i < count));
    }
    for (int i = 0; i < ProfilesFileImage::MAX_PROFILES; ++i) {
        const PlayerProfile& profile = store.GetImage().profiles[i];
        FUZZ_CHECK(profile.HasTerminatedName());
        FUZZ_CHECK(profile.GetName().size() <= PlayerProfile::MAX_NAME_LENGTH);
        // Every player has a name, and no name lies past them where a new player would be written.
        FUZZ_CHECK(profile.GetName().empty() != (i < count));
    }
    for (int i = 0; i < count; ++i) {
        FUZZ_CHECK(store.FindProfile(store.GetProfile(i)->GetName()) <= i);
    }
}

// A short file of the right version gives its whole records and zeros past them (a record cut part-way
// is not read); the players may only move down into records that were read.
void CheckShortFile(const CProfileStore& store, const std::uint8_t* data, std::size_t size) {
    if (size < ProfilesFileHeader::SIZE || size >= ProfilesFileImage::SIZE ||
        RecordBytes::ReadU32(data, ProfilesFileHeader::OFFSET_VERSION) != ProfilesFileImage::VERSION) {
        return;
    }
    const std::size_t read =
        ProfilesFileHeader::SIZE + (size - ProfilesFileHeader::SIZE) / PlayerProfile::SIZE * PlayerProfile::SIZE;
    const std::uint8_t* image = store.GetImage().Bytes();
    FUZZ_CHECK(std::all_of(image + read, image + ProfilesFileImage::SIZE, [](std::uint8_t b) { return b == 0; }));
}

std::vector<std::uint8_t> FileBytes(const char* path) {
    std::vector<std::uint8_t> bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

} // namespace

int FuzzProfilesFile(const std::uint8_t* data, std::size_t size) {
    CFuzzWorld& world = CFuzzWorld::Get();
    world.BeginInput();
    world.Remove(BAD_PATH);
    world.Write(PROFILES_PATH, data, size);
    const std::vector<std::uint8_t> input(data, data + size);
    {
        CProfileStore store;
        store.SetSaveAtExit(false);
        CheckStore(store);
        CheckShortFile(store, data, size);
        const bool damaged = world.LogContains("[W] Profiles file");
        FUZZ_CHECK(store.Save());
        if (damaged) {
            FUZZ_CHECK(FileBytes(BAD_PATH) == input);
        } else {
            FUZZ_CHECK(!FileExists(BAD_PATH));
            FUZZ_CHECK(FileBytes(PROFILES_PATH) == input);
        }
    }
    world.BeginInput();
    CProfileStore again;
    again.SetSaveAtExit(false);
    CheckStore(again);
    FUZZ_CHECK(!world.LogContains("[W] Profiles file"));
    return 0;
}
