// The running particle systems of one particle effect source: up to 100 systems stepped at a common
// rate, drawn together with one render offset, and deleted as soon as they are stopped and empty. The
// resource manager keeps one per particle object an animation uses.
#pragma once

#include "engine/core/CFParticleInfo.h"

class CFParticleSystem;
class CFSprite;

constexpr int MAX_PARTICLE_SYSTEMS = 100;

class CFParticleManager {
public:
    // fps: steps per second of every system it spawns (the resource manager uses 50).
    explicit CFParticleManager(float fps);
    // Deletes every system.
    ~CFParticleManager();
    CFParticleManager(const CFParticleManager&) = delete;
    CFParticleManager& operator=(const CFParticleManager&) = delete;

    // A new system of info (copied) drawn with sprite (not owned), fired at (x, y) with the manager's
    // offset. The manager owns it and may delete it in any Update once it is stopped and empty: check
    // IsSystemAlive before touching it later. Null (nothing created) when 100 systems run.
    CFParticleSystem* SpawnSystem(const CFParticleInfo* info, CFSprite* sprite, float x, float y);
    // True when the pointer is one of the manager's live systems.
    bool IsSystemAlive(const CFParticleSystem* system) const;
    // Updates every system by dt seconds, deleting those that are stopped and have no live particle.
    void Update(float dt);
    void Render();
    // Render offset of every live system and of those spawned later (logical pixels).
    void SetOffset(float x, float y);
    // Deletes the system if it is one of the manager's (a stale pointer is ignored).
    void KillSystem(CFParticleSystem* system);
    void KillAll();

    int GetSystemCount() const { return m_systemCount; }

private:
    void RemoveAt(int index);

    float m_fps;
    int m_systemCount = 0;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    CFParticleSystem* m_systems[MAX_PARTICLE_SYSTEMS] = {};
};
