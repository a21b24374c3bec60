// A module: a named group of effects that a screen loads together (its textures, sprites and fonts are
// created when the module is loaded). The resource script builds modules; the Create methods append to
// the module's last effect, counting the objects that loading will have to go through.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/CFEffect.h"

struct CModule {
    CModule() = default;
    explicit CModule(const std::string& moduleName) : name(moduleName) {}

    // The effect the script declared last, or null before the first.
    CFEffect* GetLastEffect() { return effects.empty() ? nullptr : &effects.back(); }

    void CreateEffect(const std::string& effectName, int frames, int durationMs);
    // The Create methods below add to the last effect; without one they create nothing (-1 or false).
    // Graphic, clip and particle objects count towards the module's total objects; sound objects do not.
    // Returns the new object's index in the effect.
    int CreateObjectGfx(const std::string& objectName, int value);
    bool CreateObjectClip(const std::string& objectName, int value);
    // particleFile: the file name of the particle file entry the script named.
    bool CreateObjectParticle(const std::string& objectName, const std::string& particleFile, int sprite, int value,
                              int additive);
    bool CreateObjectSfx(const std::string& objectName, int value);

    std::string name;              // compared exactly
    std::vector<CFEffect> effects; // in declaration order
    i32 loadedObjects = 0;         // objects already loaded
    i32 totalObjects = 0;          // gfx, clip and particle objects of all effects
    i32 resumeEffect = 0;          // where the next partial load goes on
    i32 resumeObject = 0;

private:
    int AddCountedObject(const CFEffectObject& object);
};
