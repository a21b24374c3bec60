// Fuzz target: the settings file "config.ini" and the settings the game reads from it (the splash
// pictures "file1", "file2", ... of section "Splash", and whole numbers such as the music switches).
#include "tests/fuzz/FuzzTargets.h"

#include <cstdio>
#include <cstring>

#include "platform/host/common/CHostSettings.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const char* const CONFIG_FILE = "config.ini";
constexpr int SPLASH_KEYS = 12;
constexpr int MUSIC_SECTIONS = 6;

} // namespace

int FuzzConfigFile(const std::uint8_t* data, std::size_t size) {
    CFuzzWorld& world = CFuzzWorld::Get();
    world.BeginInput();
    world.Write(CONFIG_FILE, data, size);
    CHostSettings settings;
    settings.Load(CONFIG_FILE);
    char key[32];
    for (int i = 1; i <= SPLASH_KEYS; ++i) {
        std::snprintf(key, sizeof(key), "file%d", i);
        const char* file = settings.GetString("Splash", key, "");
        FUZZ_CHECK(file != nullptr && std::strlen(file) <= size);
    }
    char section[32];
    for (int stage = 1; stage <= MUSIC_SECTIONS; ++stage) {
        std::snprintf(section, sizeof(section), "Music_%d", stage);
        for (int track = 1; track <= MUSIC_SECTIONS; ++track) {
            std::snprintf(key, sizeof(key), "Random%d", track);
            (void)settings.GetInt(section, key, 1);
        }
    }
    FUZZ_CHECK(settings.GetString("No such section", "no such key", nullptr) != nullptr);
    return 0;
}
