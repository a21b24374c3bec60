// One frame of a sound object: which sample to start or stop on that frame and how loud. The resource
// script writes one per frame (type 0 on silent frames); animations play them as their frames pass.
#pragma once

#include "platform/host/Hge.h"

// Sound key types the animation acts on; it passes over any other value.
constexpr i32 SOUND_KEY_START = 1;
constexpr i32 SOUND_KEY_STOP = 4;

struct CFSoundKey {
    CFSoundKey() = default;
    // sample: the manager's sample entry; volume: per cent of the manager's sound volume.
    CFSoundKey(int sampleIndex, int volumePercent, int keyType)
        : sample(sampleIndex), volume(volumePercent), type(keyType) {}

    i32 sample = 0;
    i32 volume = 0;
    i32 pan = 0;        // passed to the host when playing
    float pitch = 1.0f; // passed to the host when playing
    i32 type = 0;
    u8 done = 0; // run-time mark of an animation's own copy
};
