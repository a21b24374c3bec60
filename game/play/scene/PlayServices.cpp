// The play pieces' reach into the engine, the sound manager, the host and the profile store.
#include "game/play/scene/PlayServices.h"

#include "engine/app/CFEngine.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFResource.h"
#include "engine/core/CFSound.h"
#include "game/play/records/CProfileStore.h"
#include "game/play/scene/CPlayScene.h"

namespace PlayServices {

// Each accessor below goes through CFEngine::GetExisting and returns null when that gives no
// engine, so callers in a build without an engine can skip their work.
CFResource* Resources() {
    CFEngine* engine = CFEngine::GetExisting();
    return engine != nullptr ? engine->GetResources() : nullptr;
}

Hge* Host() {
    CFEngine* engine = CFEngine::GetExisting();
    return engine != nullptr ? engine->GetHge() : nullptr;
}

CFSound* Sound() {
    CFEngine* engine = CFEngine::GetExisting();
    return engine != nullptr ? engine->GetSound() : nullptr;
}

CFMouse* Mouse() {
    CFEngine* engine = CFEngine::GetExisting();
    return engine != nullptr ? engine->GetMouse() : nullptr;
}

// The queue is asked whether it is empty only after both the engine and its queue are found; a
// missing engine or queue counts as no request pending.
bool IsScreenRequestPending() {
    CFEngine* engine = CFEngine::GetExisting();
    return engine != nullptr && engine->GetScreenQueue() != nullptr && !engine->GetScreenQueue()->IsEmpty();
}

// Without a sound manager the call does nothing. The third argument is the inverse of loop, so a
// one-shot effect and a looping one are handled differently by PlayEffect.
void PlaySound(int id, bool loop) {
    if (CFSound* sound = Sound()) {
        // A looping warning keeps running rather than restarting every frame it is asked for.
        sound->PlayEffect(id, loop, !loop);
    }
}

void StopSound(int id) {
    if (CFSound* sound = Sound()) {
        sound->StopEffect(id);
    }
}

// Without a host the low end comes back every time, so RandomInt(1, 6) gives 1 and any choice
// built on it becomes fixed.
int RandomInt(int min, int max) {
    Hge* host = Host();
    return host != nullptr ? host->RandomInt(min, max) : min;
}

float RandomFloat(float min, float max) {
    Hge* host = Host();
    return host != nullptr ? host->RandomFloat(min, max) : min;
}

PlayerProfile* CurrentProfile() {
    CProfileStore* store = CProfileStore::GetInstance();
    return store != nullptr ? store->GetCurrentProfile() : nullptr;
}

// Only direct children are searched, in their stored order. When two children share an effect
// name, the later one is never found.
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

void SetTextFrom(const char* key, const char* source) {
    CFResource* resources = Resources();
    if (resources == nullptr) {
        return;
    }
    // A text table without the source key leaves an empty text rather than reading through null.
    const wchar_t* text = resources->GetText(source);
    resources->SetTextW(key, text != nullptr ? text : L"");
}

} // namespace PlayServices
