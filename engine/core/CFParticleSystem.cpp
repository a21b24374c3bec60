// Particle emitters: fixed-step simulation and drawing of up to 500 particles each.
#include "engine/core/CFParticleSystem.h"

#include <cmath>

#include "engine/core/CFSprite.h"

namespace {

constexpr float PI = 3.14159265358979f;
// Emit subtracts this to turn a record direction of 0, which the record calls up, into the angle
// cos and sin expect.
constexpr float HALF_PI = PI / 2.0f;
// New particles start scattered this far (logical pixels) around their point on the emitter's path.
constexpr float SPAWN_JITTER = 2.0f;

} // namespace

// One host pointer shared by every system: each constructor reassigns it in Init and each
// destructor calls Release on it once.
Hge* CFParticleSystem::s_hge = nullptr;

CFParticleSystem::CFParticleSystem(const CFParticleInfo* info, CFSprite* sprite, float fps)
    : m_info(*info), m_sprite(sprite) {
    Init(fps);
}

// LoadFile zeroes m_info when the file can't be read, so emission is 0 and this system emits
// nothing.
CFParticleSystem::CFParticleSystem(const char* file, CFSprite* sprite, float fps) : m_sprite(sprite) {
    CFParticleInfo::LoadFile(file, &m_info);
    Init(fps);
}

void CFParticleSystem::Init(float fps) {
    s_hge = hgeCreate(HOST_VERSION);
    // fps 0 gives step length 0, which Update treats as "step once with the raw frame time". fps
    // 50 gives 0.02 s.
    m_stepLength = fps != 0.0f ? 1.0f / fps : 0.0f;
}

CFParticleSystem::~CFParticleSystem() {
    s_hge->Release();
}

void CFParticleSystem::Fire() {
    // The endless age -1 is negative, so Step never advances it or compares it with lifetime.
    m_age = m_info.lifetime == PARTICLE_ENDLESS ? PARTICLE_AGE_ENDLESS : 0.0f;
    m_stepResidue = 0.0f;
}

void CFParticleSystem::FireAt(float x, float y) {
    // Stopping first makes MoveTo set m_prevLocation to the target as well, so the first particles
    // spawn around (x, y) instead of along a path from the old location.
    Stop(false);
    MoveTo(x, y, false);
    Fire();
}

void CFParticleSystem::Stop(bool killParticles) {
    m_age = PARTICLE_AGE_STOPPED;
    if (killParticles) {
        m_particlesAlive = 0;
        m_boundingBox.Clear();
    }
}

void CFParticleSystem::MoveTo(float x, float y, bool moveParticles) {
    if (moveParticles) {
        // Taken before m_location changes. m_prevLocation shifts by the same delta, so the pending
        // spawn path keeps its shape.
        CFVector delta = CFVector(x, y) - m_location;
        for (int i = 0; i < m_particlesAlive; ++i) {
            m_particles[i].location += delta;
        }
        m_prevLocation += delta;
    } else if (m_age == PARTICLE_AGE_STOPPED) {
        m_prevLocation = CFVector(x, y);
    } else {
        // A running emitter keeps its old location as the start of the path along which Emit
        // spreads the next particles.
        m_prevLocation = m_location;
    }
    m_location = CFVector(x, y);
}

void CFParticleSystem::Update(float dt) {
    if (m_stepLength == 0.0f) {
        Step(dt);
        return;
    }
    // With step 0.02, residue 0 and dt 0.05: one step runs, and fmod(0.05, 0.02) leaves 0.01, so
    // the second whole step is dropped.
    m_stepResidue += dt;
    if (m_stepResidue >= m_stepLength) {
        Step(m_stepLength);
        // Whole steps beyond the one made are dropped; fmod removes them exactly and cannot spin on a
        // huge frame time the way repeated subtraction would.
        m_stepResidue = std::fmod(m_stepResidue, m_stepLength);
    }
}

void CFParticleSystem::Step(float dt) {
    // Only a non-negative age counts up. When it reaches lifetime the system stops, but particles
    // already alive still move in this step.
    if (m_age >= 0.0f) {
        m_age += dt;
        if (m_age >= m_info.lifetime) {
            m_age = PARTICLE_AGE_STOPPED;
        }
    }
    // The box is rebuilt from scratch each step by MoveParticles and Emit.
    if (m_updateBoundingBox) {
        m_boundingBox.Clear();
    }
    // Moving before emitting means newborn particles don't move in the step that creates them.
    MoveParticles(dt);
    if (m_age != PARTICLE_AGE_STOPPED) {
        // Fractions carry over between steps. With emission 30 and dt 0.02, 0.6 is needed: lround
        // gives 1 and a residue of -0.4. The next step needs 0.2, creates 0 and keeps 0.2. The
        // following step needs 0.8 and creates 1, so the average stays 30 per second.
        float needed = static_cast<float>(m_info.emission) * dt + m_emissionResidue;
        long created = std::lround(needed);
        // The residue is reduced by the full count even when the particle limit cuts creation short.
        m_emissionResidue = needed - static_cast<float>(created);
        Emit(static_cast<int>(created));
    }
    // After emitting, the path collapses, so later steps without a MoveTo spawn around a single
    // point.
    m_prevLocation = m_location;
}

void CFParticleSystem::MoveParticles(float dt) {
    int i = 0;
    while (i < m_particlesAlive) {
        CFParticle& p = m_particles[i];
        p.age += dt;
        // A dead particle is overwritten by the last live one. i is not advanced, so that moved
        // particle is processed in this same pass.
        if (p.age >= p.terminalAge) {
            --m_particlesAlive;
            p = m_particles[m_particlesAlive];
            continue;
        }
        // The radial direction points from the emitter's current location to the particle; the
        // tangential direction is that vector turned a quarter turn.
        CFVector radial = p.location - m_location;
        radial.Normalize();
        CFVector tangential(-radial.y, radial.x);
        radial *= p.radialAccel;
        tangential *= p.tangentialAccel;
        // Accelerations are scaled by dt, but the location below advances by the whole velocity
        // once per step.
        p.velocity += (radial + tangential) * dt;
        p.velocity.y += p.gravity * dt;
        // Velocity is a distance per step: the effects were tuned for the fixed step rate.
        p.location += p.velocity;
        p.spin += p.spinDelta * dt;
        p.size += p.sizeDelta * dt;
        p.color += p.colorDelta * dt;
        if (m_updateBoundingBox) {
            m_boundingBox.Encapsulate(p.location.x, p.location.y);
        }
        ++i;
    }
}

void CFParticleSystem::Emit(int count) {
    const CFParticleInfo& in = m_info;
    // Creation stops at MAX_PARTICLES; the rest of count is dropped.
    for (int n = 0; n < count && m_particlesAlive < MAX_PARTICLES; ++n) {
        CFParticle& p = m_particles[m_particlesAlive];
        // One random draw per statement: the order of draws is part of how an effect looks.
        p.age = 0.0f;
        p.terminalAge = s_hge->RandomFloat(in.particleLifeMin, in.particleLifeMax);

        // A random point on the segment from the previous to the current location, so a moving
        // emitter leaves an even trail rather than clumps.
        p.location = m_prevLocation + (m_location - m_prevLocation) * s_hge->RandomFloat(0.0f, 1.0f);
        p.location.x += s_hge->RandomFloat(-SPAWN_JITTER, SPAWN_JITTER);
        p.location.y += s_hge->RandomFloat(-SPAWN_JITTER, SPAWN_JITTER);

        // With direction 0 and spread 0 the angle is -π/2, giving velocity (0, -1), the record's
        // "up". The spread is drawn centred on the direction.
        float angle = in.direction - HALF_PI + s_hge->RandomFloat(0.0f, in.spread) - in.spread / 2.0f;
        if (in.relative != 0) {
            // For relative records the direction is additionally turned by the angle of the
            // emitter's last movement.
            angle += (m_prevLocation - m_location).Angle() + HALF_PI;
        }
        p.velocity = CFVector(std::cos(angle), std::sin(angle));
        p.velocity *= s_hge->RandomFloat(in.speedMin, in.speedMax);

        p.gravity = s_hge->RandomFloat(in.gravityMin, in.gravityMax);
        p.radialAccel = s_hge->RandomFloat(in.radialAccelMin, in.radialAccelMax);
        p.tangentialAccel = s_hge->RandomFloat(in.tangentialAccelMin, in.tangentialAccelMax);

        // Size is drawn between sizeStart and a point sizeVar of the way to sizeEnd, and its delta
        // reaches sizeEnd exactly at terminalAge. Start 1, end 3, var 0.5 gives a size in 1..2; a
        // size of 1.5 with a life of 2 s gives a delta of 0.75 per second.
        p.size = s_hge->RandomFloat(in.sizeStart, in.sizeStart + (in.sizeEnd - in.sizeStart) * in.sizeVar);
        p.sizeDelta = (in.sizeEnd - p.size) / p.terminalAge;

        p.spin = s_hge->RandomFloat(in.spinStart, in.spinStart + (in.spinEnd - in.spinStart) * in.spinVar);
        p.spinDelta = (in.spinEnd - p.spin) / p.terminalAge;

        const CFColor& start = in.colorStart;
        const CFColor& end = in.colorEnd;
        p.color.r = s_hge->RandomFloat(start.r, start.r + (end.r - start.r) * in.colorVar);
        p.color.g = s_hge->RandomFloat(start.g, start.g + (end.g - start.g) * in.colorVar);
        p.color.b = s_hge->RandomFloat(start.b, start.b + (end.b - start.b) * in.colorVar);
        p.color.a = s_hge->RandomFloat(start.a, start.a + (end.a - start.a) * in.alphaVar);
        // As with size, each channel is set to land exactly on colorEnd when the particle dies.
        p.colorDelta.r = (end.r - p.color.r) / p.terminalAge;
        p.colorDelta.g = (end.g - p.color.g) / p.terminalAge;
        p.colorDelta.b = (end.b - p.color.b) / p.terminalAge;
        p.colorDelta.a = (end.a - p.color.a) / p.terminalAge;

        if (m_updateBoundingBox) {
            m_boundingBox.Encapsulate(p.location.x, p.location.y);
        }
        ++m_particlesAlive;
    }
}

void CFParticleSystem::Render() {
    if (m_sprite == nullptr) {
        return;
    }
    // The sprite is shared, so its colour read before the loop is put back afterwards for other
    // users.
    u32 savedColor = m_sprite->GetColor(0);
    for (int i = 0; i < m_particlesAlive; ++i) {
        const CFParticle& p = m_particles[i];
        m_sprite->SetColor(p.color.GetHWColor());
        // Rotation is the current spin times age, not spin accumulated over time.
        m_sprite->RenderTransformed(p.location.x + m_offsetX, p.location.y + m_offsetY, p.spin * p.age, p.size);
    }
    m_sprite->SetColor(savedColor);
}
