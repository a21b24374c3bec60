// Reading the 128-byte particle record from a file image.
#include "engine/core/CFParticleInfo.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

static_assert(std::is_trivially_copyable<CFParticleInfo>::value, "the record is copied as bytes");

bool CFParticleInfo::ReadRecord(const void* data, std::size_t size, CFParticleInfo* info) {
    std::size_t used = data != nullptr ? std::min(size, PARTICLE_FILE_SIZE) : 0;
    unsigned char bytes[PARTICLE_FILE_SIZE] = {};
    if (used > 0) {
        std::memcpy(bytes, data, used);
    }
    std::memcpy(static_cast<void*>(info), bytes, sizeof(bytes));
    info->spriteSlot = 0;
    return used == PARTICLE_FILE_SIZE;
}

bool CFParticleInfo::LoadFile(const char* file, CFParticleInfo* info) {
    Hge* hge = hgeCreate(HOST_VERSION);
    u32 size = 0;
    void* data = hge->LoadResource(file, &size);
    if (data == nullptr) {
        *info = CFParticleInfo();
        hge->Log("[E] Particles: Can't load particle file %s", file != nullptr ? file : "(null)");
        hge->Release();
        return false;
    }
    if (!ReadRecord(data, size, info)) {
        hge->Log("[W] Particles: Particle file %s has %u of %u bytes; the rest count as 0", file,
                 static_cast<unsigned>(size), static_cast<unsigned>(PARTICLE_FILE_SIZE));
    }
    hge->FreeResource(data);
    hge->Release();
    return true;
}
