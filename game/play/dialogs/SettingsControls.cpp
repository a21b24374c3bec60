// The settings shared by the options dialog and the in-game menu.
#include "game/play/dialogs/SettingsControls.h"

#include <cmath>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFResource.h"
#include "engine/core/CFSound.h"
#include "engine/gui/CFCheckBox.h"
#include "engine/gui/CFMouse.h"
#include "game/play/records/CProfileStore.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/scene/PlayServices.h"

namespace SettingsControls {

using PlayServices::Host;
using PlayServices::Sound;

// Without a sound manager every volume reads 0. Any which other than EFFECTS and MUSIC reads the
// ambience volume.
int CurrentVolume(int which) {
    CFSound* sound = Sound();
    if (sound == nullptr) {
        return 0;
    }
    if (which == EFFECTS) {
        return sound->GetEffectsVolume();
    }
    return which == MUSIC ? sound->GetMusicVolume() : sound->GetAmbienceVolume();
}

// Writes one volume to the live sound, to the resources for effects, and to the current profile,
// skipping any service that is missing. Music and ambience move with a VOLUME_FADE fade while
// effects change at once. Any which other than EFFECTS or MUSIC counts as ambience.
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

namespace {

// Truncates rather than rounds: 0.529999 times 100 gives 52.
int VolumeOf(float value) {
    return static_cast<int>(value * FULL_VOLUME);
}

} // namespace

// The result is the smallest float at or above volume/FULL_VOLUME that converts back to volume.
// Stepping toward 2.0 only ever raises it, so ApplySliderValue(which, SliderValue(which)) restores
// the same volume.
float SliderValue(int which) {
    const int volume = CurrentVolume(which);
    float value = static_cast<float>(volume) / FULL_VOLUME;
    // 53 / 100 in floats times 100 truncates to 52: step up by the smallest amount until it does not.
    while (VolumeOf(value) < volume) {
        value = std::nextafter(value, 2.0f);
    }
    return value;
}

void ApplySliderValue(int which, float value) {
    ApplyVolume(which, VolumeOf(value));
}

// Frames 0 to frames-1 span volume 0 to FULL_VOLUME. For example, with 11 frames and volume 53,
// (10*53)/100 = 5. A volume at or above full holds the last frame, and a track with no frames is
// left alone.
void ShowVolume(CFAnimation* track, int volume) {
    if (track == nullptr) {
        return;
    }
    const int frames = track->GetFrameCount();
    if (frames < 1) {
        return;
    }
    if (volume >= FULL_VOLUME) {
        track->PlayFrames(frames - 1, frames - 1, false);
    } else {
        const int frame = (frames - 1) * volume / FULL_VOLUME; // the thumb stops on whole frames
        track->SetFrame(static_cast<float>(frame), false, true);
    }
}

// The choice is stored in the profiles header and applied to the live mouse; either is skipped
// when absent.
void SetCustomCursor(bool on) {
    if (CProfileStore* profiles = CProfileStore::GetInstance()) {
        profiles->GetHeader()->SetCustomCursor(on);
    }
    if (CFMouse* mouse = PlayServices::Mouse()) {
        mouse->SetCustomCursor(on);
    }
}

bool IsCustomCursor() {
    CProfileStore* profiles = CProfileStore::GetInstance();
    return profiles != nullptr && profiles->GetHeader()->IsCustomCursor();
}

// Flips the host's windowed state, then stores what the host reports afterwards rather than the
// requested value.
void ToggleFullScreen() {
    Hge* host = Host();
    if (host == nullptr) {
        return;
    }
    host->SetStateBool(HOST_BOOL_WINDOWED, !host->GetStateBool(HOST_BOOL_WINDOWED));
    if (CProfileStore* profiles = CProfileStore::GetInstance()) {
        profiles->GetHeader()->SetWindowed(host->GetStateBool(HOST_BOOL_WINDOWED));
    }
}

// Sets the box only when it disagrees with the host, so calling it every frame changes nothing
// while they match.
void ShowFullScreen(CFCheckBox* box) {
    if (box != nullptr && box->IsChecked() != IsFullScreen()) {
        box->SetChecked(IsFullScreen());
    }
}

// Copies ProfilesFileImage::SIZE bytes of the store's in-memory image. Without a store the
// snapshot is empty.
std::vector<std::uint8_t> TakeProfilesSnapshot() {
    CProfileStore* profiles = CProfileStore::GetInstance();
    if (profiles == nullptr) {
        return {};
    }
    const std::uint8_t* bytes = profiles->GetImage().Bytes();
    return std::vector<std::uint8_t>(bytes, bytes + ProfilesFileImage::SIZE);
}

// Saves only when the current image differs from the snapshot, so leaving without a change writes
// nothing.
void SaveConfirmedChanges(const std::vector<std::uint8_t>& snapshot) {
    CProfileStore* profiles = CProfileStore::GetInstance();
    if (profiles != nullptr && TakeProfilesSnapshot() != snapshot) {
        profiles->Save();
    }
}

// Full screen means the host is not windowed. Without a host the answer is false.
bool IsFullScreen() {
    Hge* host = Host();
    return host != nullptr && !host->GetStateBool(HOST_BOOL_WINDOWED);
}

} // namespace SettingsControls
