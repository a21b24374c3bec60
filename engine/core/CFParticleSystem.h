// One particle emitter: fired at a point, it spawns up to 500 sprite particles a second-fraction at a
// time, moves, spins, grows and fades them at a fixed step rate, and draws them with one shared sprite.
// Animations drive these (through the resource manager's particle managers) for sparkles, smoke and
// magic trails.
#pragma once

#include "engine/core/CFMath.h"
#include "engine/core/CFParticle.h"
#include "engine/core/CFParticleInfo.h"

class CFSprite;

constexpr int MAX_PARTICLES = 500;
// Age values with a meaning of their own.
constexpr float PARTICLE_AGE_STOPPED = -2.0f;
constexpr float PARTICLE_AGE_ENDLESS = -1.0f;

class CFParticleSystem {
public:
    // A stopped system copying info (the caller keeps its own), drawing with sprite (not owned; may be
    // null: nothing is drawn). fps steps per second; 0 steps once per Update with the frame time.
    CFParticleSystem(const CFParticleInfo* info, CFSprite* sprite, float fps);
    // Loads the particle file itself (CFParticleInfo::LoadFile); an unreadable file gives a system that
    // emits nothing.
    CFParticleSystem(const char* file, CFSprite* sprite, float fps);
    ~CFParticleSystem();
    CFParticleSystem(const CFParticleSystem&) = delete;
    CFParticleSystem& operator=(const CFParticleSystem&) = delete;

    // Starts emitting from the current location: for the info's lifetime, or until Stop when endless.
    void Fire();
    // Stops, jumps to (x, y) (no trail of particles from the old place) and fires.
    void FireAt(float x, float y);
    // No new particles; with killParticles the live ones vanish too.
    void Stop(bool killParticles = false);
    // Moves the emitter to (x, y). With moveParticles the live particles move along; otherwise a running
    // emitter spreads the next particles along the path from the old location.
    void MoveTo(float x, float y, bool moveParticles = false);
    // Added to every particle's position when drawn (logical pixels).
    void SetOffset(float x, float y) {
        m_offsetX = x;
        m_offsetY = y;
    }

    // Advances by dt seconds: with a step rate, at most one fixed step per call; time beyond a whole
    // step is dropped.
    void Update(float dt);
    // Draws every live particle with the sprite (its colour is restored afterwards).
    void Render();

    // The emitter's own copy of the record; animations scale its start alpha for the length of one
    // update to fade the particles with the object that drives them.
    CFParticleInfo& GetInfo() { return m_info; }
    int GetParticlesAlive() const { return m_particlesAlive; }
    // -2 stopped, -1 running without end, otherwise seconds since fired.
    float GetAge() const { return m_age; }
    // Live particles 0..GetParticlesAlive() - 1; their order changes as particles die.
    const CFParticle& GetParticle(int index) const { return m_particles[index]; }

private:
    void Init(float fps);
    void Step(float dt);
    void MoveParticles(float dt);
    void Emit(int count);

    static Hge* s_hge;

    CFParticleInfo m_info;
    CFSprite* m_sprite = nullptr;
    float m_stepLength = 0.0f;
    float m_stepResidue = 0.0f;
    float m_age = PARTICLE_AGE_STOPPED;
    float m_emissionResidue = 0.0f;
    CFVector m_prevLocation;
    CFVector m_location;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    int m_particlesAlive = 0;
    CFRect m_boundingBox;
    bool m_updateBoundingBox = false; // nothing in the game asks for the box
    CFParticle m_particles[MAX_PARTICLES];
};
