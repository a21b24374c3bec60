// Effect objects built by the resource script.
#include "engine/assets/CFEffectObject.h"

CFEffectObject CFEffectObject::Gfx(const std::string& name, int value) {
    CFEffectObject object;
    object.name = name;
    object.type = OBJECT_GFX;
    object.value = value;
    return object;
}

CFEffectObject CFEffectObject::Clip(const std::string& name, int value) {
    // Reuses Gfx for the name and value and changes only the type, so every other field keeps its
    // default.
    CFEffectObject object = Gfx(name, value);
    object.type = OBJECT_CLIP;
    return object;
}

CFEffectObject CFEffectObject::Particle(const std::string& name, const std::string& particleFile, int sprite, int value,
                                        int additive) {
    // Starts from Gfx, then overwrites the type and particle fields. particleEntry is set to -1 so
    // the object starts without a manager entry.
    CFEffectObject object = Gfx(name, value);
    object.type = OBJECT_PARTICLE;
    object.particleFile = particleFile;
    object.spriteIndex = sprite;
    object.particleEntry = -1;
    object.additive = additive;
    return object;
}
