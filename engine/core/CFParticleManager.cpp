// Owner of a set of particle systems.
#include "engine/core/CFParticleManager.h"

#include "engine/core/CFParticleSystem.h"

// Only stored here; each system made by SpawnSystem is constructed with this rate.
CFParticleManager::CFParticleManager(float fps) : m_fps(fps) {}

CFParticleManager::~CFParticleManager() {
    KillAll();
}

CFParticleSystem* CFParticleManager::SpawnSystem(const CFParticleInfo* info, CFSprite* sprite, float x, float y) {
    // At the limit nothing is allocated and no existing system is touched.
    if (m_systemCount >= MAX_PARTICLE_SYSTEMS) {
        return nullptr;
    }
    CFParticleSystem* system = new CFParticleSystem(info, sprite, m_fps);
    // FireAt stops, moves without a trail and starts the system. The offset is set after it, so
    // the new system draws where the existing ones do.
    system->FireAt(x, y);
    system->SetOffset(m_offsetX, m_offsetY);
    m_systems[m_systemCount++] = system;
    return system;
}

bool CFParticleManager::IsSystemAlive(const CFParticleSystem* system) const {
    for (int i = 0; i < m_systemCount; ++i) {
        if (m_systems[i] == system) {
            return true;
        }
    }
    return false;
}

// Removes in O(1) by moving the last pointer into the freed slot, so the order of m_systems
// changes. The index must be below m_systemCount. With 3 systems, removing index 0 moves system 2
// into slot 0 and clears slot 2.
void CFParticleManager::RemoveAt(int index) {
    delete m_systems[index];
    --m_systemCount;
    m_systems[index] = m_systems[m_systemCount];
    m_systems[m_systemCount] = nullptr;
}

void CFParticleManager::Update(float dt) {
    int i = 0;
    // i advances only when nothing was removed, so each system, including one moved into slot i,
    // is updated exactly once per call.
    while (i < m_systemCount) {
        CFParticleSystem* system = m_systems[i];
        system->Update(dt);
        // An endless system has age -1, never -2, so it stays until something stops it, even with
        // no particles left.
        if (system->GetAge() == PARTICLE_AGE_STOPPED && system->GetParticlesAlive() == 0) {
            // The last system moves into this slot and is updated next.
            RemoveAt(i);
            continue;
        }
        ++i;
    }
}

void CFParticleManager::Render() {
    for (int i = 0; i < m_systemCount; ++i) {
        m_systems[i]->Render();
    }
}

void CFParticleManager::SetOffset(float x, float y) {
    m_offsetX = x;
    m_offsetY = y;
    for (int i = 0; i < m_systemCount; ++i) {
        m_systems[i]->SetOffset(x, y);
    }
}

void CFParticleManager::KillSystem(CFParticleSystem* system) {
    for (int i = 0; i < m_systemCount; ++i) {
        // Pointers are only compared, never dereferenced, so a pointer to an already deleted
        // system finds no match.
        if (m_systems[i] == system) {
            RemoveAt(i);
            return;
        }
    }
}

// Deletes every system in place and resets the count; any pointer a caller still holds becomes
// stale.
void CFParticleManager::KillAll() {
    for (int i = 0; i < m_systemCount; ++i) {
        delete m_systems[i];
        m_systems[i] = nullptr;
    }
    m_systemCount = 0;
}
