// Modules built by the resource script.
#include "engine/assets/CModule.h"

// Appends the effect that every later Create call adds to, since GetLastEffect returns the
// vector's back; growing the vector can move its effects, so a CFEffect pointer taken earlier is
// not kept across this call.
void CModule::CreateEffect(const std::string& effectName, int frames, int durationMs) {
    effects.emplace_back(effectName, frames, durationMs);
}

// Shared by the graphic, clip and particle creators, so these three alone raise totalObjects; the
// count goes up before the effect is asked, whatever index AddObject then returns.
int CModule::AddCountedObject(const CFEffectObject& object) {
    CFEffect* effect = GetLastEffect();
    if (effect == nullptr) {
        return -1;
    }
    ++totalObjects;
    return effect->AddObject(object);
}

int CModule::CreateObjectGfx(const std::string& objectName, int value) {
    return AddCountedObject(CFEffectObject::Gfx(objectName, value));
}

bool CModule::CreateObjectClip(const std::string& objectName, int value) {
    return AddCountedObject(CFEffectObject::Clip(objectName, value)) >= 0;
}

bool CModule::CreateObjectParticle(const std::string& objectName, const std::string& particleFile, int sprite,
                                   int value, int additive) {
    return AddCountedObject(CFEffectObject::Particle(objectName, particleFile, sprite, value, additive)) >= 0;
}

// Checks for an effect itself instead of using AddCountedObject, so a sound object never raises
// totalObjects; it reports true whenever a last effect exists.
bool CModule::CreateObjectSfx(const std::string& objectName, int value) {
    CFEffect* effect = GetLastEffect();
    if (effect == nullptr) {
        return false;
    }
    effect->AddSoundObject(objectName, value);
    return true;
}
