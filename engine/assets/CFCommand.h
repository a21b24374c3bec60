// A command an effect runs when its playback reaches a frame: play a part of a child animation (a
// section command), or fire, stop or kill the particle system of an object (a particle command).
#pragma once

#include <string>

#include "platform/host/Hge.h"

constexpr i32 COMMAND_SECTION = 0;
constexpr i32 COMMAND_PARTICLE = 1;
// Particle command actions.
constexpr i32 PARTICLE_ACTION_FIRE = 1;
constexpr i32 PARTICLE_ACTION_STOP = 2;
constexpr i32 PARTICLE_ACTION_KILL = 3;

struct CFCommand {
    i32 kind = COMMAND_SECTION;
    std::string text; // section commands: the target path and part name
    i32 frame = -1;   // the frame it runs on
    i32 object = -1;  // the object it belongs to
    i32 action = 0;   // particle commands: PARTICLE_ACTION_*
};
