// One live particle of a particle system: where it is, how it moves, and how its size, spin and colour
// change until it reaches its terminal age. Systems keep them in a fixed array and copy them around.
#pragma once

#include "engine/core/CFMath.h"

struct CFParticle {
    CFVector location; // logical pixels
    CFVector velocity; // logical pixels per step
    float gravity = 0.0f;
    float radialAccel = 0.0f;
    float tangentialAccel = 0.0f;
    float spin = 0.0f;      // radians per second
    float spinDelta = 0.0f; // change of spin per second
    float size = 0.0f;      // sprite scale
    float sizeDelta = 0.0f; // per second
    CFColor color;          // components 0..1
    CFColor colorDelta;     // per second
    float age = 0.0f;       // seconds
    float terminalAge = 0.0f;
};
