// The settings shared by the options dialog and the in-game menu.
#include "game/play/SettingsControls.h"

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFResource.h"
#include "engine/core/CFEngine.h"
#include "engine/core/CFMouse.h"
#include "engine/core/CFSound.h"
#include "game/play/CProfileStore.h"
#include "game/play/PlayServices.h"
#include "game/play/PlayerProfile.h"

namespace SettingsControls {

namespace {

// Both helpers return null when no engine exists, and every caller checks for that.
CFSound* Sound() {
    CFEngine* engine = CFEngine::GetExisting();
    return engine != nullptr ? engine->GetSound() : nullptr;
}

Hge* Host() {
    CFEngine* engine = CFEngine::GetExisting();
    return engine != nullptr ? engine->GetHge() : nullptr;
}

} // namespace

int CurrentVolume(int which) {
    CFSound* sound = Sound();
    if (sound == nullptr) {
        return 0;
    }
    // Volumes are read from the sound manager, not from the profile. Without one the result is 0,
    // and any value other than EFFECTS or MUSIC reads ambience.
    if (which == EFFECTS) {
        return sound->GetEffectsVolume();
    }
    return which == MUSIC ? sound->GetMusicVolume() : sound->GetAmbienceVolume();
}

// Each target is updated on its own when present. The profile is only changed in memory, and
// nothing is saved here.
void ApplyVolume(int which, int volume) {
    CFSound* sound = Sound();
    PlayerProfile* profile = PlayServices::CurrentProfile();
    if (which == EFFECTS) {
        if (sound != nullptr) {
            sound->SetEffectsVolume(volume);
        }
        if (CFResource* resources = PlayServices::Resources()) {
            resources->SetSoundVolume(volume);
        }
        if (profile != nullptr) {
            profile->SetEffectsVolume(volume);
        }
    } else if (which == MUSIC) {
        if (sound != nullptr) {
            sound->SetMusicVolume(volume, VOLUME_FADE);
        }
        if (profile != nullptr) {
            profile->SetMusicVolume(volume);
        }
    } else {
        if (sound != nullptr) {
            sound->SetAmbienceVolume(volume, VOLUME_FADE);
        }
        if (profile != nullptr) {
            profile->SetAmbienceVolume(volume);
        }
    }
}

float SliderValue(int which) { return static_cast<float>(CurrentVolume(which)) / FULL_VOLUME; }

// The product is cut toward zero, so a value just under a step lands on the step below.
void ApplySliderValue(int which, float value) { ApplyVolume(which, static_cast<int>(value * FULL_VOLUME)); }

void ShowVolume(CFAnimation* track, int volume) {
    if (track == nullptr) {
        return;
    }
    const int frames = track->GetFrameCount();
    if (frames < 1) {
        return;
    }
    // Any volume at or above full shows the last frame.
    if (volume >= FULL_VOLUME) {
        track->PlayFrames(frames - 1, frames - 1, false);
    } else {
        // The integer division happens before the cast. For example, with 11 frames and half the
        // full volume, the frame is 10 × ½ = 5.
        track->SetFrame(static_cast<float>((frames - 1) * volume / FULL_VOLUME), false, true);
    }
}

void SetCustomCursor(bool on) {
    if (CProfileStore* profiles = CProfileStore::GetInstance()) {
        // The choice is stored in the header in memory only, and the mouse applies it straight
        // away.
        profiles->GetHeader()->SetCustomCursor(on);
    }
    CFEngine* engine = CFEngine::GetExisting();
    if (engine != nullptr && engine->GetMouse() != nullptr) {
        engine->GetMouse()->SetCustomCursor(on);
    }
}

bool IsCustomCursor() {
    CProfileStore* profiles = CProfileStore::GetInstance();
    return profiles != nullptr && profiles->GetHeader()->IsCustomCursor();
}

void SetFullScreen(bool on) {
    Hge* host = Host();
    if (host == nullptr) {
        return;
    }
    // The box says what the player wants; Alt+Enter may have switched the display behind its back, so
    // the state is set, not toggled.
    host->SetStateBool(HOST_BOOL_WINDOWED, !on);
    if (CProfileStore* profiles = CProfileStore::GetInstance()) {
        // The state is read back after setting it, so the header stores what the host reports
        // rather than what was asked for.
        profiles->GetHeader()->SetWindowed(host->GetStateBool(HOST_BOOL_WINDOWED));
    }
}

bool IsFullScreen() {
    Hge* host = Host();
    return host != nullptr && !host->GetStateBool(HOST_BOOL_WINDOWED);
}

} // namespace SettingsControls
