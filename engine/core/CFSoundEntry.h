// One sound the sound manager knows by number: its host handle, the channel it last played on, and the
// state of the volume fade running on that channel.
#pragma once

#include "platform/host/Hge.h"

struct CFSoundEntry {
    u32 channel = 0;           // host channel of the last play; 0 = never played
    i32 id = 0;                // the sound's number in the sound table
    u8 paused = 0;             // set by PauseAll for a channel it paused
    float current = 0.0f;      // the volume the fade last reached (0..100)
    float fadeStart = 0.0f;    // volume at the start of the fade
    float fadeTarget = 0.0f;   // volume at the end of the fade
    float fadeDuration = 0.0f; // seconds
    float fadeLeft = 0.0f;     // seconds; 0 = no fade running
    float endAction = 1.0f;    // +1: keep playing after the fade; -1: stop the channel when it ends
    u32 handle = 0;            // host sample (effects) or stream (music, ambience)
};
