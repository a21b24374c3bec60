// The particle file: one 128-byte record describing an emitter (how many particles per second, for how
// long, and the ranges their life, motion, size, spin and colour are drawn from). The resource script
// names these files and animations fire them; tools/particles writes them from a text description.
// The record in memory is the file image byte for byte; the sprite that draws the particles is kept
// beside it by whoever loads it, never inside it.
#pragma once

#include <cstddef>
#include <cstring>

#include "engine/core/CFMath.h"
#include "platform/host/Hge.h"

constexpr std::size_t PARTICLE_FILE_SIZE = 128;
// A lifetime of this value makes the emitter run until it is stopped.
constexpr float PARTICLE_ENDLESS = -1.0f;

struct CFParticleInfo {
    // Zero-filled: nothing is emitted. Inline, so tools can build records from this header alone.
    CFParticleInfo() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

    // Fills info from a file image of size bytes: the first 128 bytes are used, bytes past them are
    // ignored, and missing bytes (a short image) count as 0. The sprite slot is always 0 afterwards.
    // True when the image held the whole record.
    static bool ReadRecord(const void* data, std::size_t size, CFParticleInfo* info);
    // Loads a particle file through the host (paths as the data set writes them). On a missing file logs
    // "[E] Particles: Can't load particle file <name>" and returns false with info zeroed; a file shorter
    // than the record logs a "[W]" line naming it and its size and is read as ReadRecord reads it (true).
    static bool LoadFile(const char* file, CFParticleInfo* info);

    u32 spriteSlot;        // 0 in files and in memory: drawing pointers do not fit 4 bytes everywhere
    i32 emission;          // particles per second
    float lifetime;        // seconds the emitter emits after it is fired; PARTICLE_ENDLESS = endless
    float particleLifeMin; // seconds
    float particleLifeMax;
    float direction; // radians, 0 points up
    float spread;    // radians, centred on the direction
    u8 relative;     // non-zero: the direction follows the emitter's movement
    u8 padding[3];
    float speedMin; // logical pixels per step
    float speedMax;
    float gravityMin;
    float gravityMax;
    float radialAccelMin; // away from the emitter
    float radialAccelMax;
    float tangentialAccelMin;
    float tangentialAccelMax;
    float sizeStart; // sprite scale
    float sizeEnd;
    float sizeVar;   // 0..1
    float spinStart; // radians per second
    float spinEnd;
    float spinVar;      // 0..1
    CFColor colorStart; // each component 0..1
    CFColor colorEnd;
    float colorVar; // 0..1, for red, green and blue
    float alphaVar; // 0..1
};

static_assert(sizeof(CFParticleInfo) == PARTICLE_FILE_SIZE, "the particle record is the 128-byte file image");
static_assert(offsetof(CFParticleInfo, emission) == 4, "particle record layout");
static_assert(offsetof(CFParticleInfo, lifetime) == 8, "particle record layout");
static_assert(offsetof(CFParticleInfo, direction) == 20, "particle record layout");
static_assert(offsetof(CFParticleInfo, relative) == 28, "particle record layout");
static_assert(offsetof(CFParticleInfo, speedMin) == 32, "particle record layout");
static_assert(offsetof(CFParticleInfo, gravityMin) == 40, "particle record layout");
static_assert(offsetof(CFParticleInfo, radialAccelMin) == 48, "particle record layout");
static_assert(offsetof(CFParticleInfo, tangentialAccelMin) == 56, "particle record layout");
static_assert(offsetof(CFParticleInfo, sizeStart) == 64, "particle record layout");
static_assert(offsetof(CFParticleInfo, spinStart) == 76, "particle record layout");
static_assert(offsetof(CFParticleInfo, colorStart) == 88, "particle record layout");
static_assert(offsetof(CFParticleInfo, colorEnd) == 104, "particle record layout");
static_assert(offsetof(CFParticleInfo, colorVar) == 120, "particle record layout");
static_assert(offsetof(CFParticleInfo, alphaVar) == 124, "particle record layout");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "particle files are little-endian and read as they lie");
