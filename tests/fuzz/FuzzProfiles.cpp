// Fuzz target: the profiles file. Whatever the file holds, the loaded store keeps at most ten players,
// a current player that exists (or none), names that end inside their field, a name for every player and
// none past them, and a repaired image that loads again without further repair once saved.
#include "tests/fuzz/FuzzTargets.h"

#include <string>

#include "game/play/records/CProfileStore.h"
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

} // namespace

int FuzzProfilesFile(const std::uint8_t* data, std::size_t size) {
    CFuzzWorld& world = CFuzzWorld::Get();
    world.BeginInput();
    world.Remove(BAD_PATH);
    world.Write(PROFILES_PATH, data, size);
    {
        CProfileStore store;
        store.SetSaveAtExit(false);
        CheckStore(store);
        FUZZ_CHECK(store.Save());
    }
    world.BeginInput();
    CProfileStore again;
    again.SetSaveAtExit(false);
    CheckStore(again);
    FUZZ_CHECK(!world.LogContains("[W] Profiles file"));
    return 0;
}
