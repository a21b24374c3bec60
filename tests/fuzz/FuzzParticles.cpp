// Fuzz target: the particle file. Any 128 bytes (or fewer) make a record the particle system can fire,
// run and draw; a record of nonsense numbers may give nonsense particles, never a crash or undefined
// arithmetic.
#include "tests/fuzz/FuzzTargets.h"

#include "engine/core/CFParticleInfo.h"
#include "engine/core/CFParticleSystem.h"
#include "engine/core/CFSprite.h"
#include "platform/host/headless/CHeadlessHost.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const char* const PARTICLE_FILE = "data/particles/fuzz.psi";
constexpr float STEP_RATE = 50.0f;
constexpr float STEP = 1.0f / STEP_RATE;
constexpr int STEPS = 12;

} // namespace

int FuzzParticleFile(const std::uint8_t* data, std::size_t size) {
    CFuzzWorld& world = CFuzzWorld::Get();
    world.BeginInput();
    world.Write(PARTICLE_FILE, data, size);
    CFParticleInfo info;
    FUZZ_CHECK(CFParticleInfo::LoadFile(PARTICLE_FILE, &info));
    FUZZ_CHECK(info.spriteSlot == 0);
    CFSprite sprite(0, 0.0f, 0.0f, 16.0f, 16.0f);
    CFParticleSystem system(&info, &sprite, STEP_RATE);
    system.FireAt(400.0f, 300.0f);
    CHeadlessHost* host = world.Host();
    for (int step = 0; step < STEPS; ++step) {
        system.MoveTo(400.0f + static_cast<float>(step) * 3.0f, 300.0f);
        system.Update(STEP);
        host->BeginScene();
        system.Render();
        host->EndScene();
        host->ClearDrawCalls();
    }
    system.Stop(true);
    FUZZ_CHECK(system.GetParticlesAlive() == 0);
    return 0;
}
