// Reading the 128-byte particle record from a file image.
#include "engine/core/CFParticleInfo.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/host/CLogger.h"
#include "platform/os/FileSystem.h"

// Logger tag for the load messages below; each call passes it the host handle that LoadFile holds
// at that moment.
constexpr CLogger LOG("Particles");

namespace {

// Only the first 128 bytes count and the rest is ignored, but a file far larger is no particle file.
constexpr std::size_t MAX_PARTICLE_FILE_BYTES = 1024 * 1024;

} // namespace

// ReadRecord fills the record with memcpy over its raw bytes, which is only well-defined for a
// trivially copyable type.
static_assert(std::is_trivially_copyable<CFParticleInfo>::value, "the record is copied as bytes");

bool CFParticleInfo::ReadRecord(const void* data, std::size_t size, CFParticleInfo* info) {
    // A null pointer counts as an empty image, giving an all-zero record and false. With size 100,
    // bytes 0..99 come from data and bytes 100..127 stay 0 from the buffer below.
    std::size_t used = data != nullptr ? std::min(size, PARTICLE_FILE_SIZE) : 0;
    unsigned char bytes[PARTICLE_FILE_SIZE] = {};
    if (used > 0) {
        std::memcpy(bytes, data, used);
    }
    // The whole zero-filled buffer is copied, so every field is overwritten even when the image
    // was short.
    std::memcpy(static_cast<void*>(info), bytes, sizeof(bytes));
    // Whatever the file's first four bytes hold is discarded here.
    info->spriteSlot = 0;
    return used == PARTICLE_FILE_SIZE;
}

bool CFParticleInfo::LoadFile(const char* file, CFParticleInfo* info) {
    // Each return path below releases this handle.
    Hge* hge = hgeCreate(HOST_VERSION);
    std::vector<std::uint8_t> data;
    std::string reason = "no file name";
    if (file == nullptr || !ReadWholeFile(file, data, MAX_PARTICLE_FILE_BYTES, &reason)) {
        *info = CFParticleInfo();
        LOG.Error(hge, "Can't load particle file %s (%s)", file != nullptr ? file : "(null)", reason.c_str());
        hge->Release();
        return false;
    }
    // A short file is still a success: LoadFile returns true after the warning, with the missing
    // fields at 0.
    if (!ReadRecord(data.data(), data.size(), info)) {
        LOG.Warning(hge, "Particle file %s has %u of %u bytes; the rest count as 0", file,
                    static_cast<unsigned>(data.size()), static_cast<unsigned>(PARTICLE_FILE_SIZE));
    }
    hge->Release();
    return true;
}
