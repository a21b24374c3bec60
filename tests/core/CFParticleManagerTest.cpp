// The particle manager: spawning up to 100 systems, deleting finished ones during Update, killing,
// offsets and the draw order after removals.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/CFParticleManager.h"
#include "engine/core/CFParticleSystem.h"
#include "engine/core/CFSprite.h"
#include "tests/support/TestSupport.h"

namespace {

// One Update of this length is one fixed step for managers built with 50; with emission 50 it
// makes one particle per Update.
constexpr float STEP = 0.02f;

// Particle life has equal min and max, and start and end size and colour match, so the tests vary
// only emission, system lifetime and how long particles live.
CFParticleInfo Info(int emission, float lifetime, float particleLife) {
    CFParticleInfo info;
    info.emission = emission;
    info.lifetime = lifetime;
    info.particleLifeMin = particleLife;
    info.particleLifeMax = particleLife;
    info.sizeStart = info.sizeEnd = 1.0f;
    info.colorStart = info.colorEnd = CFColor(1.0f, 1.0f, 1.0f, 1.0f);
    return info;
}

class ParticleManagerTest : public ::testing::Test {
protected:
    // Each test runs inside an open host scene, so Render's quads can be read back, and TearDown
    // closes it.
    void SetUp() override { ASSERT_TRUE(m_host->BeginScene()); }
    void TearDown() override { m_host->EndScene(); }

    // The x of each quad drawn since the last clear, rounded to the emitter it came from.
    std::vector<int> DrawnEmitters() const {
        std::vector<int> xs;
        for (const HostQuad& q : m_host->GetQuads()) {
            // Emitters sit at multiples of 100 and particles barely leave them, so dividing the
            // first corner's x by 100 and rounding names the emitter: 301.4 gives 3.
            xs.push_back(static_cast<int>(std::lround(q.v[0].x / 100.0f)));
        }
        return xs;
    }

    CTestHost m_host;
    // A 1 by 1 sprite keeps each quad's first corner within a unit of its particle's location.
    CFSprite m_sprite{0, 0.0f, 0.0f, 1.0f, 1.0f};
};

TEST_F(ParticleManagerTest, SpawnFiresAtThePlaceWithTheManagersOffset) {
    CFParticleManager manager(50.0f);
    manager.SetOffset(5.0f, -7.0f);
    CFParticleInfo info = Info(50, PARTICLE_ENDLESS, 10.0f);
    CFParticleSystem* system = manager.SpawnSystem(&info, &m_sprite, 300.0f, 200.0f);
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(manager.IsSystemAlive(system));
    // An endless system reports PARTICLE_AGE_ENDLESS straight after SpawnSystem, which shows
    // spawning also fires it.
    EXPECT_EQ(system->GetAge(), PARTICLE_AGE_ENDLESS);
    manager.Update(STEP);
    ASSERT_EQ(system->GetParticlesAlive(), 1);
    manager.Render();
    std::vector<HostQuad> quads = m_host->GetQuads();
    ASSERT_EQ(quads.size(), 1u);
    // 300 plus the offset 5 gives 305, and 200 minus 7 gives 193; the tolerance of 2 allows for
    // the particle landing a little off the emitter.
    EXPECT_NEAR(quads[0].v[0].x, 305.0f, 2.0f);
    EXPECT_NEAR(quads[0].v[0].y, 193.0f, 2.0f);
}

TEST_F(ParticleManagerTest, AtMost100Systems) {
    CFParticleManager manager(50.0f);
    // Emission 0 with an endless lifetime never emits but never finishes, so no slot is freed
    // during the test.
    CFParticleInfo info = Info(0, PARTICLE_ENDLESS, 1.0f);
    for (int i = 0; i < MAX_PARTICLE_SYSTEMS; ++i) {
        ASSERT_NE(manager.SpawnSystem(&info, &m_sprite, 0.0f, 0.0f), nullptr) << i;
    }
    EXPECT_EQ(manager.SpawnSystem(&info, &m_sprite, 0.0f, 0.0f), nullptr);
    EXPECT_EQ(manager.GetSystemCount(), MAX_PARTICLE_SYSTEMS);
    int base = m_host->GetRefCount();
    manager.KillAll();
    EXPECT_EQ(manager.GetSystemCount(), 0);
    // Each system holds one host reference, so a drop of MAX_PARTICLE_SYSTEMS shows KillAll
    // deleted every one.
    EXPECT_EQ(m_host->GetRefCount(), base - MAX_PARTICLE_SYSTEMS); // every system was deleted
    // KillAll frees the slots, so a full manager accepts a new system again.
    EXPECT_NE(manager.SpawnSystem(&info, &m_sprite, 0.0f, 0.0f), nullptr);
}

// A system is deleted in the Update where it is stopped with no particle left; the last system moves
// into its slot and is updated in the same call, exactly once.
TEST_F(ParticleManagerTest, UpdateDeletesFinishedSystemsAndUpdatesTheMovedOneOnce) {
    CFParticleManager manager(50.0f);
    CFParticleInfo oneShot = Info(50, 0.0f, 1.0f); // stops on its first step, never emits
    CFParticleInfo endless = Info(50, PARTICLE_ENDLESS, 1.0f);
    CFParticleInfo longRun = Info(0, 100.0f, 1.0f);
    CFParticleSystem* a = manager.SpawnSystem(&oneShot, &m_sprite, 0.0f, 0.0f);
    CFParticleSystem* b = manager.SpawnSystem(&endless, &m_sprite, 0.0f, 0.0f);
    CFParticleSystem* c = manager.SpawnSystem(&longRun, &m_sprite, 0.0f, 0.0f);
    manager.Update(STEP);
    EXPECT_FALSE(manager.IsSystemAlive(a));
    EXPECT_TRUE(manager.IsSystemAlive(b));
    EXPECT_TRUE(manager.IsSystemAlive(c));
    EXPECT_EQ(manager.GetSystemCount(), 2);
    // An age of exactly one STEP shows c, moved into a's slot, was updated once; 0 would mean it
    // was skipped and 2 * STEP that it ran twice.
    EXPECT_NEAR(c->GetAge(), STEP, 1e-6f);
}

TEST_F(ParticleManagerTest, StoppedSystemLivesUntilItsLastParticleDies) {
    CFParticleManager manager(50.0f);
    CFParticleInfo info = Info(50, 0.03f, 0.05f); // emits on step 1, stops on step 2; the particle dies on step 4
    CFParticleSystem* system = manager.SpawnSystem(&info, &m_sprite, 0.0f, 0.0f);
    int steps = 0;
    // The cap of 100 ends the loop if the system is never deleted.
    while (manager.IsSystemAlive(system) && steps < 100) {
        manager.Update(STEP);
        ++steps;
        // A system still alive while stopped must hold particles; with none left it should have
        // been deleted in that Update.
        if (manager.IsSystemAlive(system) && system->GetAge() == PARTICLE_AGE_STOPPED) {
            EXPECT_GT(system->GetParticlesAlive(), 0) << "step " << steps;
        }
    }
    EXPECT_FALSE(manager.IsSystemAlive(system));
    EXPECT_LT(steps, 10);
}

TEST_F(ParticleManagerTest, KillSystemMovesTheLastIntoTheGap) {
    CFParticleManager manager(50.0f);
    CFParticleInfo info = Info(50, PARTICLE_ENDLESS, 10.0f);
    CFParticleSystem* systems[3];
    for (int i = 0; i < 3; ++i) {
        // The emitters sit at x 100, 200 and 300, so DrawnEmitters reads them as 1, 2 and 3.
        systems[i] = manager.SpawnSystem(&info, &m_sprite, 100.0f * (i + 1), 0.0f);
    }
    manager.Update(STEP);
    manager.Render();
    EXPECT_EQ(DrawnEmitters(), (std::vector<int>{1, 2, 3}));

    manager.KillSystem(systems[0]);
    EXPECT_FALSE(manager.IsSystemAlive(systems[0]));
    // Only the quads of the next Render are counted.
    m_host->ClearDrawCalls();
    manager.Render();
    // Removing slot 0 moved the last system into it, so the one at 300 is now drawn first.
    EXPECT_EQ(DrawnEmitters(), (std::vector<int>{3, 2}));

    // A pointer that is no longer one of the manager's is ignored.
    manager.KillSystem(systems[0]);
    manager.KillSystem(nullptr);
    // Neither the stale pointer nor nullptr removed anything, so both survivors remain.
    EXPECT_EQ(manager.GetSystemCount(), 2);
}

TEST_F(ParticleManagerTest, SetOffsetMovesLiveAndLaterSystems) {
    CFParticleManager manager(50.0f);
    CFParticleInfo info = Info(50, PARTICLE_ENDLESS, 10.0f);
    manager.SpawnSystem(&info, &m_sprite, 100.0f, 0.0f);
    manager.SetOffset(100.0f, 0.0f);
    manager.SpawnSystem(&info, &m_sprite, 300.0f, 0.0f);
    manager.Update(STEP);
    manager.Render();
    // The offset moves the system spawned before it too: 100 + 100 gives 2 and 300 + 100 gives 4.
    EXPECT_EQ(DrawnEmitters(), (std::vector<int>{2, 4}));
}

TEST_F(ParticleManagerTest, DestructorDeletesEverySystem) {
    int base = m_host->GetRefCount();
    {
        CFParticleManager manager(50.0f);
        CFParticleInfo info = Info(50, PARTICLE_ENDLESS, 10.0f);
        for (int i = 0; i < 5; ++i) {
            manager.SpawnSystem(&info, &m_sprite, 0.0f, 0.0f);
        }
        // Five systems add five host references.
        EXPECT_EQ(m_host->GetRefCount(), base + 5);
    }
    // Leaving the scope destroys the manager, which must delete all five systems and release their
    // references.
    EXPECT_EQ(m_host->GetRefCount(), base);
}

} // namespace
