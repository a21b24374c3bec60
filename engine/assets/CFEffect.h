// An effect: one animation of a module as data, a timeline of a fixed number of frames with its drawn
// objects, sound objects, named frame ranges and frame commands. The resource script builds them while
// it runs; animation instances take a copy and play it. The Add methods append to the effect, or to its
// last object or last sound object, in the order the script declares things.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/CFCommand.h"
#include "engine/assets/CFEffectObject.h"
#include "engine/assets/CFNamedPart.h"
#include "engine/assets/CFSoundObject.h"

struct CFEffect {
    CFEffect() = default;
    // frames: number of frames (every object gets one key per frame); durationMs: all frames together.
    CFEffect(const std::string& effectName, int frames, int durationMs);

    // Appends an object; returns its index (the object index that keys and commands use).
    int AddObject(const CFEffectObject& object);
    void AddSoundObject(const std::string& objectName, int value);
    void AddNamedPart(const std::string& partName, int first, int last, int value);

    // These work on the last object (or last sound object); false, and nothing changes, when the effect
    // has none.
    bool AddFrameKey(const CFFrameKey& key);
    bool AddSoundKey(const CFSoundKey& key);
    bool SetInheritOptions(const CFEffectObject::InheritOptions& options);
    bool SubstituteAnimation(const std::string& module, const std::string& effect);
    // Also marks the effect as having modifiers (it then never ends).
    bool AddParamModifier(const CFParamModifier& modifier);

    // A command runs on the frame of the last key stored so far on the last object, and belongs to that
    // object: the script issues it right after that key. Without any object it gets frame and object -1
    // and never runs.
    void AddCommandSection(const std::string& commandText);
    void AddParticleCommand(int action);

    std::string name;
    i32 frameCount = 0;
    i32 duration = 0; // milliseconds for all frames together
    u8 hasModifiers = 0;
    std::vector<CFEffectObject> objects; // gfx, clip and particle objects; index = object index
    std::vector<CFSoundObject> soundObjects;
    std::vector<CFNamedPart> namedParts;
    std::vector<CFCommand> commands;
    // Set once the animation code has reported this effect's broken structure (no frames or time, too
    // few keys), so a screen full of instances of it logs the fault once.
    mutable bool structureReported = false;

private:
    CFCommand MakeCommand(int kind) const;
};
