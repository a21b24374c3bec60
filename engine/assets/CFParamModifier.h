// A parameter modifier: a wobble added to an object's angle, x or y over time, a sum of sine waves with
// random periods. Effects with a modifier never end, so they are used for idle motion (floating
// banners, swaying lights), never for effects whose end is waited for.
#pragma once

#include <vector>

#include "platform/host/Hge.h"

// What a modifier moves.
constexpr i32 MODIFIER_TARGET_ANGLE = 1;
constexpr i32 MODIFIER_TARGET_X = 2;
constexpr i32 MODIFIER_TARGET_Y = 3;
// The one wave form; other requested forms are stored as 0.
constexpr i32 MODIFIER_WAVE_SINE = 1;

struct CFParamModifier {
    struct Pair {
        float period = 0.0f; // seconds
        float weight = 0.0f;
    };

    // A modifier from the script's units: minimum and maximum in degrees for the angle target (stored in
    // radians), periods in milliseconds (stored in seconds). Each of the count pairs draws its period
    // from the host between the two periods, in order; weights run 1, 1/1.5, 1/1.5^2, ... The periods
    // are drawn here, once, so every instance of the effect shares them.
    static CFParamModifier Make(int target, int wave, int count, float minimum, float maximum, float periodLowMs,
                                float periodHighMs, Hge* random);

    i32 target = 0;
    i32 wave = 0;
    i32 count = 0;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float periodLow = 0.0f;  // seconds
    float periodHigh = 0.0f; // seconds
    std::vector<Pair> pairs;
    float value = 0.0f; // run-time
    float time = 0.0f;  // run-time
};
