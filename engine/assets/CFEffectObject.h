// One drawn layer of an effect: a graphic object (sprites and texts), a clip object (a clipping
// rectangle) or a particle object (an emitter), with one frame key per frame, the child animations that
// stand in for it, how such children follow it, and the wobbles added to it.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/CFFrameKey.h"
#include "engine/assets/CFParamModifier.h"

constexpr i32 OBJECT_GFX = 0;
constexpr i32 OBJECT_CLIP = 1;
constexpr i32 OBJECT_PARTICLE = 2;
// Particle objects whose additive flag is this draw their particles additively.
constexpr i32 OBJECT_PARTICLES_ADDITIVE = 1;

struct CFEffectObject {
    // How a child animation built for this object follows it; every option starts on.
    struct InheritOptions {
        i32 position = 1;         // follow the position (spread by the scale, rotated about it)
        float scaleFactor = 1.0f; // 0: scale not passed on; else child scale *= (parent - 1) * factor + 1
        i32 angle = 1;            // add the parent's angle
        i32 option4 = 1;          // stored only
        i32 option5 = 1;          // stored only
        i32 alpha = 1;            // multiply the alpha by the parent's alpha / 255
        i32 depth = 1;            // add the parent's depth
        i32 option8 = 1;          // stored only
    };

    // An animation that an instance builds as a child standing in for this object.
    struct Substitution {
        std::string module;
        std::string effect;
    };

    static CFEffectObject Gfx(const std::string& name, int value);
    static CFEffectObject Clip(const std::string& name, int value);
    // particleFile: the file name of the particle file entry; sprite: the sprite entry the particles are
    // drawn with; additive: OBJECT_PARTICLES_ADDITIVE for additive drawing.
    static CFEffectObject Particle(const std::string& name, const std::string& particleFile, int sprite, int value,
                                   int additive);

    std::string name;
    std::vector<CFFrameKey> keys;            // index = frame number
    std::vector<Substitution> substitutions; // in the order the script gave them
    InheritOptions inherit;
    std::vector<CFParamModifier> modifiers;
    i32 type = OBJECT_GFX;
    std::string particleFile; // particle objects only
    i32 spriteIndex = -1;     // particle objects only
    i32 particleEntry = -1;   // the manager's particle entry once set up, -1 before
    i32 additive = 0;         // particle objects only
    i32 value = 0;            // the creating method's int argument, stored
};
