// Effects built by the resource script.
#include "engine/assets/CFEffect.h"

CFEffect::CFEffect(const std::string& effectName, int frames, int durationMs)
    : name(effectName), frameCount(frames), duration(durationMs) {}

int CFEffect::AddObject(const CFEffectObject& object) {
    objects.push_back(object);
    // The index is the object's position in the vector and stays valid because objects are only
    // ever appended; the first object gets 0.
    return static_cast<int>(objects.size()) - 1;
}

void CFEffect::AddSoundObject(const std::string& objectName, int value) {
    soundObjects.emplace_back(objectName, value);
}

void CFEffect::AddNamedPart(const std::string& partName, int first, int last, int value) {
    namedParts.emplace_back(partName, first, last, value);
}

bool CFEffect::AddFrameKey(const CFFrameKey& key) {
    // Keys, options, substitutions and modifiers all go to the last object. With no object there
    // is nowhere to put them, so the call fails and nothing changes.
    if (objects.empty()) {
        return false;
    }
    objects.back().keys.push_back(key);
    return true;
}

bool CFEffect::AddSoundKey(const CFSoundKey& key) {
    if (soundObjects.empty()) {
        return false;
    }
    soundObjects.back().keys.push_back(key);
    return true;
}

bool CFEffect::SetInheritOptions(const CFEffectObject::InheritOptions& options) {
    if (objects.empty()) {
        return false;
    }
    objects.back().inherit = options;
    return true;
}

bool CFEffect::SubstituteAnimation(const std::string& module, const std::string& effect) {
    if (objects.empty()) {
        return false;
    }
    objects.back().substitutions.push_back(CFEffectObject::Substitution{module, effect});
    return true;
}

bool CFEffect::AddParamModifier(const CFParamModifier& modifier) {
    if (objects.empty()) {
        return false;
    }
    // Only this call sets the flag, and nothing in this code clears it again.
    hasModifiers = 1;
    objects.back().modifiers.push_back(modifier);
    return true;
}

CFCommand CFEffect::MakeCommand(int kind) const {
    CFCommand command;
    command.kind = kind;
    // For example, with three objects whose last holds five keys, the command gets object 2 and
    // frame 4. With no keys on the last object the frame is -1.
    command.object = static_cast<int>(objects.size()) - 1;
    command.frame = objects.empty() ? -1 : static_cast<int>(objects.back().keys.size()) - 1;
    return command;
}

void CFEffect::AddCommandSection(const std::string& commandText) {
    CFCommand command = MakeCommand(COMMAND_SECTION);
    command.text = commandText;
    // Commands from all objects share one list, in the order they were issued.
    commands.push_back(command);
}

void CFEffect::AddParticleCommand(int action) {
    CFCommand command = MakeCommand(COMMAND_PARTICLE);
    command.action = action;
    commands.push_back(command);
}
