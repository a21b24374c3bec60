// The resource manager.
#include "engine/assets/CFResource.h"

CFResource::CFResource(const char* scriptName) : m_hge(hgeCreate(HOST_VERSION)), m_scriptName(scriptName) {}

CFResource::~CFResource() {
    m_hge->Release();
}

void CFResource::Release() {
    if (--m_refs <= 0) {
        delete this;
    }
}

bool CFResource::LoadModule(const char* name, int count) {
    (void)count;
    m_hge->Log("[W] Resource: Can't load module %s", name);
    return false;
}

bool CFResource::IsModuleLoaded(const char* name) {
    m_hge->Log("[W] Resource: Can't load module %s", name);
    return false;
}

void CFResource::PauseSounds() {}

void CFResource::ResumeSounds() {}
