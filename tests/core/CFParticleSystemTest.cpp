// Particle systems on the headless host: fixed-step timing, emission residue, limits, firing and moving,
// the order of random draws for a new particle, motion, and the exact quads drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/CFParticleSystem.h"
#include "engine/core/CFSprite.h"
#include "platform/host/common/CHostRandom.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr float STEP = 0.02f; // 50 steps per second
constexpr float PI = 3.14159265358979f;

// A still, long-lived emitter: particles stay where they are born.
CFParticleInfo StillInfo(int emission, float lifetime) {
    CFParticleInfo info;
    info.emission = emission;
    info.lifetime = lifetime;
    info.particleLifeMin = 10.0f;
    info.particleLifeMax = 10.0f;
    info.sizeStart = 1.0f;
    info.sizeEnd = 1.0f;
    info.colorStart = CFColor(1.0f, 1.0f, 1.0f, 1.0f);
    info.colorEnd = CFColor(1.0f, 1.0f, 1.0f, 1.0f);
    return info;
}

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_host->BeginScene()); }
    void TearDown() override { m_host->EndScene(); }

    void Steps(CFParticleSystem& system, int n) {
        for (int i = 0; i < n; ++i) {
            system.Update(STEP);
        }
    }

    CTestHost m_host;
};

// With 50 steps per second every Update makes at most one step of 0.02 s; the time left over is kept
// only up to one step (whole steps are dropped). The age of a running system counts the steps.
TEST_F(ParticleSystemTest, OneFixedStepPerUpdateAndTheResidue) {
    struct Case {
        const char* name;
        std::vector<float> frames;
        int steps;
    } cases[] = {
        {"0.05 s: one step, 0.01 s left", {0.05f}, 1},
        {"0.01 s left + 0.009 s: no step", {0.05f, 0.009f}, 1},
        {"0.01 s left + 0.011 s: a step", {0.05f, 0.011f}, 2},
        {"a long frame is still one step", {1.0f}, 1},
        {"short frames add up", {0.01f, 0.01f}, 1},
        {"just short", {0.019f}, 0},
        {"one per frame", {0.02f, 0.02f, 0.02f}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFParticleInfo info = StillInfo(0, 100.0f);
        CFParticleSystem system(&info, nullptr, 50.0f);
        system.Fire();
        EXPECT_EQ(system.GetAge(), 0.0f);
        for (float dt : c.frames) {
            system.Update(dt);
        }
        EXPECT_NEAR(system.GetAge(), c.steps * STEP, 1e-6f);
    }
}

TEST_F(ParticleSystemTest, WithoutAStepRateEachUpdateStepsByTheFrameTime) {
    CFParticleInfo info = StillInfo(0, 100.0f);
    CFParticleSystem system(&info, nullptr, 0.0f);
    system.Fire();
    system.Update(0.37f);
    EXPECT_FLOAT_EQ(system.GetAge(), 0.37f);
    system.Update(0.001f);
    EXPECT_FLOAT_EQ(system.GetAge(), 0.371f);
}

// Emission 10 with steps of 0.02 s needs 0.2 particles a step: the rounded residue makes one particle
// every fifth step (the third, the eighth, the thirteenth...).
TEST_F(ParticleSystemTest, EmissionResidueMakesOneParticleEveryFifthStep) {
    CFParticleInfo info = StillInfo(10, PARTICLE_ENDLESS);
    CFParticleSystem system(&info, nullptr, 50.0f);
    system.FireAt(0.0f, 0.0f);
    const int expected[] = {0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3};
    for (int step = 0; step < 15; ++step) {
        system.Update(STEP);
        EXPECT_EQ(system.GetParticlesAlive(), expected[step]) << "after step " << step + 1;
    }
}

TEST_F(ParticleSystemTest, NeverMoreThan500Particles) {
    CFParticleInfo info = StillInfo(100000, PARTICLE_ENDLESS); // 2000 wanted per step
    CFParticleSystem system(&info, nullptr, 50.0f);
    system.FireAt(0.0f, 0.0f);
    system.Update(STEP);
    EXPECT_EQ(system.GetParticlesAlive(), MAX_PARTICLES);
    system.Update(STEP);
    EXPECT_EQ(system.GetParticlesAlive(), MAX_PARTICLES);
}

TEST_F(ParticleSystemTest, EndlessSystemEmitsUntilStopped) {
    CFParticleInfo info = StillInfo(50, PARTICLE_ENDLESS); // one particle per step
    CFParticleSystem system(&info, nullptr, 50.0f);
    EXPECT_EQ(system.GetAge(), PARTICLE_AGE_STOPPED);
    system.Update(STEP);
    EXPECT_EQ(system.GetParticlesAlive(), 0); // not fired yet

    system.FireAt(0.0f, 0.0f);
    Steps(system, 200);
    EXPECT_EQ(system.GetAge(), PARTICLE_AGE_ENDLESS);
    EXPECT_EQ(system.GetParticlesAlive(), 200);

    system.Stop();
    EXPECT_EQ(system.GetAge(), PARTICLE_AGE_STOPPED);
    Steps(system, 5);
    EXPECT_EQ(system.GetParticlesAlive(), 200); // no new ones; the old ones live on

    system.Stop(true);
    EXPECT_EQ(system.GetParticlesAlive(), 0);
}

TEST_F(ParticleSystemTest, LifetimeEndsEmissionAndParticlesDieAtTheirAge) {
    CFParticleInfo info = StillInfo(50, 0.09f);
    info.particleLifeMin = 0.09f;
    info.particleLifeMax = 0.09f;
    CFParticleSystem system(&info, nullptr, 50.0f);
    system.FireAt(0.0f, 0.0f);
    Steps(system, 4);
    EXPECT_NEAR(system.GetAge(), 0.08f, 1e-6f);
    EXPECT_EQ(system.GetParticlesAlive(), 4);
    Steps(system, 1); // age 0.1 passes the lifetime before this step's emission
    EXPECT_EQ(system.GetAge(), PARTICLE_AGE_STOPPED);
    EXPECT_EQ(system.GetParticlesAlive(), 4);
    // Each particle dies on the fifth step after its birth: the first at step 6, the last at step 9.
    const int alive[] = {3, 2, 1, 0};
    for (int expected : alive) {
        Steps(system, 1);
        EXPECT_EQ(system.GetParticlesAlive(), expected);
    }
}

// Firing at a new place starts there: no particles strewn along the way from the old location.
TEST_F(ParticleSystemTest, FireAtStartsAtTheNewPlaceWithoutAStreak) {
    CFParticleInfo info = StillInfo(1000, PARTICLE_ENDLESS); // 20 per step
    CFParticleSystem system(&info, nullptr, 50.0f);
    system.FireAt(0.0f, 0.0f);
    Steps(system, 1);
    system.Stop();
    system.FireAt(400.0f, 300.0f);
    Steps(system, 1);
    ASSERT_EQ(system.GetParticlesAlive(), 40);
    for (int i = 20; i < 40; ++i) {
        const CFParticle& p = system.GetParticle(i);
        EXPECT_NEAR(p.location.x, 400.0f, 2.0f) << i;
        EXPECT_NEAR(p.location.y, 300.0f, 2.0f) << i;
    }
}

// Moving a running emitter spreads the step's new particles along the path it moved.
TEST_F(ParticleSystemTest, MovingWhileRunningSpreadsAlongThePath) {
    CFParticleInfo info = StillInfo(1000, PARTICLE_ENDLESS);
    CFParticleSystem system(&info, nullptr, 50.0f);
    system.FireAt(0.0f, 0.0f);
    Steps(system, 1);
    system.MoveTo(400.0f, 0.0f);
    Steps(system, 1);
    ASSERT_EQ(system.GetParticlesAlive(), 40);
    int between = 0;
    for (int i = 20; i < 40; ++i) {
        float x = system.GetParticle(i).location.x;
        EXPECT_GE(x, -2.0f);
        EXPECT_LE(x, 402.0f);
        between += (x > 20.0f && x < 380.0f) ? 1 : 0;
    }
    EXPECT_GT(between, 10);
}

TEST_F(ParticleSystemTest, MoveToWithParticlesCarriesThemAlong) {
    CFParticleInfo info = StillInfo(50, PARTICLE_ENDLESS);
    CFParticleSystem system(&info, nullptr, 50.0f);
    system.FireAt(10.0f, 20.0f);
    Steps(system, 3);
    std::vector<CFVector> before;
    for (int i = 0; i < 3; ++i) {
        before.push_back(system.GetParticle(i).location);
    }
    system.MoveTo(110.0f, -30.0f, true);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(system.GetParticle(i).location.x, before[i].x + 100.0f);
        EXPECT_FLOAT_EQ(system.GetParticle(i).location.y, before[i].y - 50.0f);
    }
    // The previous location moved too, so the next particles appear at the new place only.
    Steps(system, 1);
    EXPECT_NEAR(system.GetParticle(3).location.x, 110.0f, 2.0f);
    EXPECT_NEAR(system.GetParticle(3).location.y, -30.0f, 2.0f);
}

// The direction: 0 points up and grows clockwise on screen; with the relative flag it turns with the
// emitter's movement (direction 0 then sends particles back along the path, a trail).
TEST_F(ParticleSystemTest, DirectionAndRelativeDirection) {
    struct Case {
        const char* name;
        float direction;
        bool relative;
        float vx, vy;
    } cases[] = {
        {"up", 0.0f, false, 0.0f, -5.0f},
        {"right", PI / 2.0f, false, 5.0f, 0.0f},
        {"relative to a move right: backwards", 0.0f, true, -5.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFParticleInfo info = StillInfo(50, PARTICLE_ENDLESS);
        info.direction = c.direction;
        info.relative = c.relative ? 1 : 0;
        info.speedMin = 5.0f;
        info.speedMax = 5.0f;
        CFParticleSystem system(&info, nullptr, 50.0f);
        system.FireAt(0.0f, 0.0f);
        Steps(system, 1);
        system.MoveTo(10.0f, 0.0f);
        Steps(system, 1);
        ASSERT_EQ(system.GetParticlesAlive(), 2);
        EXPECT_NEAR(system.GetParticle(1).velocity.x, c.vx, 1e-5f);
        EXPECT_NEAR(system.GetParticle(1).velocity.y, c.vy, 1e-5f);
    }
}

// A new particle draws the host's random numbers in a fixed order; replaying the host's generator with
// the same seed must give exactly the particle the system made and the quad it draws.
TEST_F(ParticleSystemTest, NewParticleDrawsRandomNumbersInOrder) {
    CFParticleInfo info;
    info.emission = 50;
    info.lifetime = PARTICLE_ENDLESS;
    info.particleLifeMin = 0.5f;
    info.particleLifeMax = 1.5f;
    info.direction = 0.3f;
    info.spread = 1.2f;
    info.speedMin = 2.0f;
    info.speedMax = 4.0f;
    info.gravityMin = 5.0f;
    info.gravityMax = 9.0f;
    info.radialAccelMin = -1.0f;
    info.radialAccelMax = 1.0f;
    info.tangentialAccelMin = 3.0f;
    info.tangentialAccelMax = 6.0f;
    info.sizeStart = 1.0f;
    info.sizeEnd = 3.0f;
    info.sizeVar = 0.5f;
    info.spinStart = 2.0f;
    info.spinEnd = -2.0f;
    info.spinVar = 0.25f;
    info.colorStart = CFColor(0.2f, 0.4f, 0.6f, 1.0f);
    info.colorEnd = CFColor(1.0f, 0.0f, 0.5f, 0.0f);
    info.colorVar = 0.5f;
    info.alphaVar = 0.75f;

    const u32 seed = 4242;
    m_host->SetRandomSeed(seed);
    CFSprite sprite(0, 0.0f, 0.0f, 8.0f, 6.0f);
    sprite.SetHotSpot(4.0f, 3.0f);
    sprite.SetColor(0x12345678u);
    CFParticleSystem system(&info, &sprite, 50.0f);
    system.SetOffset(10.0f, 20.0f);
    system.FireAt(100.0f, 200.0f);
    system.Update(STEP);
    ASSERT_EQ(system.GetParticlesAlive(), 1);

    CHostRandom r(seed);
    float terminal = r.Float(0.5f, 1.5f);
    r.Float(0.0f, 1.0f); // along the path, which has no length here
    float x = 100.0f + r.Float(-2.0f, 2.0f);
    float y = 200.0f + r.Float(-2.0f, 2.0f);
    float angle = 0.3f - PI / 2.0f + r.Float(0.0f, 1.2f) - 0.6f;
    float speed = r.Float(2.0f, 4.0f);
    float gravity = r.Float(5.0f, 9.0f);
    float radial = r.Float(-1.0f, 1.0f);
    float tangential = r.Float(3.0f, 6.0f);
    // Each range runs from the start value a variation's share of the way towards the end value.
    float size = r.Float(1.0f, 1.0f + (3.0f - 1.0f) * 0.5f);
    float spin = r.Float(2.0f, 2.0f + (-2.0f - 2.0f) * 0.25f);
    float red = r.Float(0.2f, 0.2f + (1.0f - 0.2f) * 0.5f);
    float green = r.Float(0.4f, 0.4f + (0.0f - 0.4f) * 0.5f);
    float blue = r.Float(0.6f, 0.6f + (0.5f - 0.6f) * 0.5f);
    float alpha = r.Float(1.0f, 1.0f + (0.0f - 1.0f) * 0.75f);

    const CFParticle& p = system.GetParticle(0);
    EXPECT_EQ(p.age, 0.0f);
    EXPECT_FLOAT_EQ(p.terminalAge, terminal);
    EXPECT_FLOAT_EQ(p.location.x, x);
    EXPECT_FLOAT_EQ(p.location.y, y);
    EXPECT_NEAR(p.velocity.x, std::cos(angle) * speed, 1e-5f);
    EXPECT_NEAR(p.velocity.y, std::sin(angle) * speed, 1e-5f);
    EXPECT_FLOAT_EQ(p.gravity, gravity);
    EXPECT_FLOAT_EQ(p.radialAccel, radial);
    EXPECT_FLOAT_EQ(p.tangentialAccel, tangential);
    EXPECT_FLOAT_EQ(p.size, size);
    EXPECT_FLOAT_EQ(p.sizeDelta, (3.0f - size) / terminal);
    EXPECT_FLOAT_EQ(p.spin, spin);
    EXPECT_FLOAT_EQ(p.spinDelta, (-2.0f - spin) / terminal);
    EXPECT_FLOAT_EQ(p.color.r, red);
    EXPECT_FLOAT_EQ(p.color.g, green);
    EXPECT_FLOAT_EQ(p.color.b, blue);
    EXPECT_FLOAT_EQ(p.color.a, alpha);
    EXPECT_FLOAT_EQ(p.colorDelta.r, (1.0f - red) / terminal);
    EXPECT_FLOAT_EQ(p.colorDelta.a, (0.0f - alpha) / terminal);

    // Drawn at its location plus the offset, unrotated at age 0, scaled by its size about the hot spot,
    // in its colour; the sprite gets its own colour back afterwards.
    system.Render();
    std::vector<HostQuad> quads = m_host->GetQuads();
    ASSERT_EQ(quads.size(), 1u);
    const HostQuad& q = quads[0];
    const float cx = x + 10.0f;
    const float cy = y + 20.0f;
    const float qx[4] = {cx - 4.0f * size, cx + 4.0f * size, cx + 4.0f * size, cx - 4.0f * size};
    const float qy[4] = {cy - 3.0f * size, cy - 3.0f * size, cy + 3.0f * size, cy + 3.0f * size};
    u32 colour = CFColor(red, green, blue, alpha).GetHWColor();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(q.v[i].x, qx[i], 1e-4f) << i;
        EXPECT_NEAR(q.v[i].y, qy[i], 1e-4f) << i;
        EXPECT_EQ(q.v[i].col, colour) << i;
        EXPECT_EQ(sprite.GetColor(i), 0x12345678u) << i;
    }
}

// Each step: speed changes by the accelerations times the step, the position by the whole speed (a
// distance per step), and size, spin and colour by their change per second times the step.
TEST_F(ParticleSystemTest, MotionOfOneStep) {
    CFParticleInfo info = StillInfo(50, PARTICLE_ENDLESS);
    info.particleLifeMin = 2.0f;
    info.particleLifeMax = 2.0f;
    info.direction = PI / 2.0f;
    info.speedMin = 3.0f;
    info.speedMax = 3.0f;
    info.gravityMin = 10.0f;
    info.gravityMax = 10.0f;
    info.sizeEnd = 3.0f;
    info.spinStart = 1.5f;
    info.spinEnd = 1.5f;
    info.colorEnd = CFColor(0.0f, 0.0f, 0.0f, 0.0f);
    CFParticleSystem system(&info, nullptr, 50.0f);
    system.FireAt(50.0f, 60.0f);
    system.Update(STEP);
    system.Stop();
    ASSERT_EQ(system.GetParticlesAlive(), 1);
    const CFParticle start = system.GetParticle(0);
    EXPECT_NEAR(start.velocity.x, 3.0f, 1e-6f);
    EXPECT_NEAR(start.velocity.y, 0.0f, 1e-6f);

    system.Update(STEP);
    const CFParticle& p = system.GetParticle(0);
    EXPECT_FLOAT_EQ(p.age, STEP);
    EXPECT_NEAR(p.velocity.y, 10.0f * STEP, 1e-6f);
    EXPECT_NEAR(p.location.x, start.location.x + 3.0f, 1e-5f);
    EXPECT_NEAR(p.location.y, start.location.y + 10.0f * STEP, 1e-5f);
    EXPECT_FLOAT_EQ(p.size, 1.0f + STEP); // (3 - 1) over 2 s: 1 per second
    EXPECT_FLOAT_EQ(p.spin, 1.5f);
    EXPECT_FLOAT_EQ(p.color.r, 1.0f - 0.5f * STEP); // (0 - 1) over 2 s
    EXPECT_FLOAT_EQ(p.color.a, 1.0f - 0.5f * STEP);
}

// Radial acceleration pushes away from the emitter, tangential acceleration sideways (a quarter turn
// from the radial direction).
TEST_F(ParticleSystemTest, RadialAndTangentialAcceleration) {
    struct Case {
        const char* name;
        float radial, tangential;
    } cases[] = {{"radial", 100.0f, 0.0f}, {"tangential", 0.0f, 100.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFParticleInfo info = StillInfo(50, PARTICLE_ENDLESS);
        info.radialAccelMin = info.radialAccelMax = c.radial;
        info.tangentialAccelMin = info.tangentialAccelMax = c.tangential;
        CFParticleSystem system(&info, nullptr, 50.0f);
        system.FireAt(0.0f, 0.0f);
        system.Update(STEP);
        system.Stop();
        CFVector born = system.GetParticle(0).location;
        system.Update(STEP);
        CFVector moved = system.GetParticle(0).location - born;
        CFVector away = born;
        away.Normalize();
        CFVector side(-away.y, away.x);
        CFVector expected = away * (c.radial * STEP) + side * (c.tangential * STEP);
        EXPECT_NEAR(moved.x, expected.x, 1e-4f);
        EXPECT_NEAR(moved.y, expected.y, 1e-4f);
    }
}

TEST_F(ParticleSystemTest, RenderRotatesBySpinTimesAge) {
    CFParticleInfo info = StillInfo(50, PARTICLE_ENDLESS);
    info.spinStart = info.spinEnd = PI / 2.0f / 0.02f; // a quarter turn after one step of life
    CFSprite sprite(0, 0.0f, 0.0f, 4.0f, 2.0f);
    CFParticleSystem system(&info, &sprite, 50.0f);
    system.FireAt(0.0f, 0.0f);
    system.Update(STEP);
    system.Stop();
    system.Update(STEP);
    ASSERT_EQ(system.GetParticlesAlive(), 1);
    CFVector at = system.GetParticle(0).location;
    system.Render();
    std::vector<HostQuad> quads = m_host->GetQuads();
    ASSERT_EQ(quads.size(), 1u);
    // Hot spot (0, 0): the top-right corner (4, 0) turns to (0, 4).
    EXPECT_NEAR(quads[0].v[1].x - at.x, 0.0f, 1e-4f);
    EXPECT_NEAR(quads[0].v[1].y - at.y, 4.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, EveryLiveParticleIsDrawnOnce) {
    CFParticleInfo info = StillInfo(150, PARTICLE_ENDLESS); // 3 per step
    CFSprite sprite(0, 0.0f, 0.0f, 2.0f, 2.0f);
    CFParticleSystem system(&info, &sprite, 50.0f);
    system.FireAt(0.0f, 0.0f);
    Steps(system, 4);
    system.Render();
    EXPECT_EQ(m_host->GetQuads().size(), 12u);

    // Without a sprite nothing is drawn, and nothing breaks.
    m_host->ClearDrawCalls();
    CFParticleSystem bare(&info, nullptr, 50.0f);
    bare.FireAt(0.0f, 0.0f);
    Steps(bare, 2);
    bare.Render();
    EXPECT_TRUE(m_host->GetQuads().empty());
}

TEST_F(ParticleSystemTest, EverySystemHoldsOneHostReference) {
    int base = m_host->GetRefCount();
    CFParticleInfo info = StillInfo(0, 1.0f);
    {
        CFParticleSystem a(&info, nullptr, 50.0f);
        CFParticleSystem b(&info, nullptr, 50.0f);
        EXPECT_EQ(m_host->GetRefCount(), base + 2);
    }
    EXPECT_EQ(m_host->GetRefCount(), base);
}

} // namespace
