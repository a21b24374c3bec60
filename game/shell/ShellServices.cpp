// The front-end screens' shared reach into the profile store, the sound manager and the input.
#include "game/shell/ShellServices.h"

#include "engine/app/CFEngine.h"
#include "engine/assets/CFResource.h"
#include "engine/core/CFSound.h"
#include "engine/gui/CFDialog.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/scene/PlayServices.h"

namespace ShellServices {

namespace {

// Passed as the track number, it asks the sound manager to stop every ambience or music track at
// once rather than a single one.
constexpr int ALL_TRACKS = -1;

} // namespace

void LoadModules(const char* const* modules, std::size_t count) {
    CFResource* resources = PlayServices::Resources();
    // Without the resource manager nothing can be loaded, so the call returns quietly and the
    // screen goes on with whatever is already loaded.
    if (resources == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const char* module = modules[i];
        // Modules that are already loaded are skipped, so a screen can ask for its whole list each
        // time it opens without loading anything twice.
        if (!resources->IsModuleLoaded(module)) {
            resources->LoadModule(module, -1);
        }
    }
}

int CompletedLevels() {
    const PlayerProfile* profile = PlayServices::CurrentProfile();
    return profile != nullptr ? profile->GetRegularLevelsCompleted() : 0;
}

void StartMenuMusic() {
    CFEngine* engine = CFEngine::GetExisting();
    CFSound* sound = engine != nullptr ? engine->GetSound() : nullptr;
    if (sound == nullptr) {
        return;
    }
    sound->StopAmbience(ALL_TRACKS, MUSIC_FADE);
    if (const PlayerProfile* profile = PlayServices::CurrentProfile()) {
        sound->SetMusicVolume(profile->GetMusicVolume(), VOLUME_FADE);
    }
    // Checked first, so that moving between screens that all call this keeps the menu music going
    // instead of restarting it from the beginning.
    if (!sound->IsMusicPlaying(MENU_MUSIC)) {
        sound->StopMusic(ALL_TRACKS, MUSIC_FADE);
        sound->PlayMusic(MENU_MUSIC, true, 0, MUSIC_FADE);
    }
}

bool IsWayOutPressed() {
    CFEngine* engine = CFEngine::GetExisting();
    if (engine == nullptr) {
        return false;
    }
    return CFDialog::IsWayOut(engine->GetHge(), engine->GetMouse());
}

} // namespace ShellServices
