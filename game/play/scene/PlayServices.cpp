// The play pieces' reach into the engine, the sound manager, the host and the profile store.
#include "game/play/scene/PlayServices.h"

#include "engine/app/CFEngine.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFResource.h"
#include "engine/core/CFSound.h"
#include "game/play/records/CProfileStore.h"
#include "game/play/scene/CPlayScene.h"

namespace PlayServices {

CFResource* Resources() {
    CFEngine* engine = CFEngine::GetExisting();
    return engine != nullptr ? engine->GetResources() : nullptr;
}

void PlaySound(int id, bool loop) {
    CFEngine* engine = CFEngine::GetExisting();
    if (engine != nullptr && engine->GetSound() != nullptr) {
        // A looping warning keeps running rather than restarting every frame it is asked for.
        engine->GetSound()->PlayEffect(id, loop, !loop);
    }
}

void StopSound(int id) {
    CFEngine* engine = CFEngine::GetExisting();
    if (engine != nullptr && engine->GetSound() != nullptr) {
        engine->GetSound()->StopEffect(id);
    }
}

int RandomInt(int min, int max) {
    CFEngine* engine = CFEngine::GetExisting();
    return engine != nullptr && engine->GetHge() != nullptr ? engine->GetHge()->RandomInt(min, max) : min;
}

float RandomFloat(float min, float max) {
    CFEngine* engine = CFEngine::GetExisting();
    return engine != nullptr && engine->GetHge() != nullptr ? engine->GetHge()->RandomFloat(min, max) : min;
}

PlayerProfile* CurrentProfile() {
    CProfileStore* store = CProfileStore::GetInstance();
    return store != nullptr ? store->GetCurrentProfile() : nullptr;
}

CFAnimation* FindChild(CFAnimation* parent, const char* name) {
    if (parent == nullptr) {
        return nullptr;
    }
    for (CFAnimation* child : parent->GetChildren()) {
        if (child->GetEffectName() == name) {
            return child;
        }
    }
    return nullptr;
}

CFAnimation* BackgroundPart(CPlayScene& scene, const char* name) {
    return FindChild(scene.GetBackgroundMain(), name);
}

void SetText(const char* key, const char* text) {
    CFResource* resources = Resources();
    if (resources != nullptr) {
        resources->SetText(key, text);
    }
}

} // namespace PlayServices
