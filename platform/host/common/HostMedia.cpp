// Picture decoding (stb_image) and sound probing (libvorbisfile, RIFF headers) for the hosts.
#include "platform/host/common/HostMedia.h"

#include <algorithm>
#include <cstring>

#include <stb_image.h>
#include <vorbis/vorbisfile.h>

#include "platform/os/FileSystem.h"

namespace {

// The CRC-32 of PNG chunks (polynomial 0xEDB88320), one table built once.
struct CrcTable {
    std::uint32_t entries[256];
    constexpr CrcTable() : entries() {
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            entries[n] = c;
        }
    }
};
constexpr CrcTable CRC_TABLE;

std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < count; ++i) {
        c = CRC_TABLE.entries[(c ^ bytes[i]) & 0xFFu] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t ReadBe32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

constexpr std::uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t PNG_CHUNK_FRAME = 12; // length, type and CRC around a chunk's data

// The first critical chunk of a PNG whose checksum does not match its bytes, in words; "" when there is
// none or the data is no PNG. stb_image never checks the checksums, and bytes overwritten inside the
// compressed pixels now and then still inflate, into a picture of garbage that would pass for sound (a
// font page whose glyphs are noise). Ancillary chunks are left alone, as they do not change the pixels;
// a file cut short is stb's to refuse.
std::string DamagedPngChunk(const std::vector<std::uint8_t>& data) {
    if (data.size() < sizeof(PNG_SIGNATURE) || std::memcmp(data.data(), PNG_SIGNATURE, sizeof(PNG_SIGNATURE)) != 0) {
        return std::string();
    }
    std::size_t pos = sizeof(PNG_SIGNATURE);
    while (data.size() - pos >= PNG_CHUNK_FRAME) {
        const std::size_t length = ReadBe32(data.data() + pos);
        if (length > data.size() - pos - PNG_CHUNK_FRAME) {
            break;
        }
        const std::uint8_t* type = data.data() + pos + 4;
        const bool critical = (type[0] & 0x20u) == 0;
        if (critical && Crc32(type, 4 + length) != ReadBe32(type + 4 + length)) {
            return "its PNG chunk \"" + std::string(reinterpret_cast<const char*>(type), 4) + "\" at byte " +
                   std::to_string(pos) + " fails its checksum";
        }
        if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        pos += PNG_CHUNK_FRAME + length;
    }
    return std::string();
}

std::uint32_t ReadLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool ProbeWave(const std::vector<std::uint8_t>& data, double* seconds) {
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 8, "WAVE", 4) != 0) {
        return false;
    }
    std::uint32_t byteRate = 0;
    std::size_t pos = 12;
    while (pos + 8 <= data.size()) {
        std::uint32_t size = ReadLe32(data.data() + pos + 4);
        if (std::memcmp(data.data() + pos, "fmt ", 4) == 0 && pos + 8 + 12 <= data.size()) {
            byteRate = ReadLe32(data.data() + pos + 8 + 8);
        } else if (std::memcmp(data.data() + pos, "data", 4) == 0) {
            if (byteRate == 0) {
                return false;
            }
            std::size_t available = data.size() - pos - 8;
            *seconds = static_cast<double>(std::min<std::size_t>(size, available)) / byteRate;
            return true;
        }
        // In size_t: a chunk size near 4 GiB must not wrap round to a step of 0 (a walker that never ends).
        pos += 8 + static_cast<std::size_t>(size) + (size & 1u);
    }
    return false;
}

} // namespace

bool DecodeImageFile(const std::string& file, int* width, int* height, std::vector<std::uint32_t>* pixels,
                     std::string* error) {
    std::vector<std::uint8_t> data;
    if (!ReadWholeFile(file, data, MAX_PICTURE_FILE_BYTES, error)) {
        return false;
    }
    if (std::string damage = DamagedPngChunk(data); !damage.empty()) {
        *error = damage;
        return false;
    }
    int w = 0;
    int h = 0;
    int components = 0;
    if (stbi_info_from_memory(data.data(), static_cast<int>(data.size()), &w, &h, &components) != 0 &&
        (w > MAX_PICTURE_SIDE || h > MAX_PICTURE_SIDE || static_cast<long long>(w) * h > MAX_PICTURE_PIXELS)) {
        *error = "a picture of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is too large";
        return false;
    }
    stbi_uc* rgba = stbi_load_from_memory(data.data(), static_cast<int>(data.size()), &w, &h, &components, 4);
    if (rgba == nullptr) {
        const char* reason = stbi_failure_reason();
        *error = reason != nullptr ? reason : "unknown image format";
        return false;
    }
    // stb takes a PNM header without a width or a height for a picture of no pixels; a texture of no
    // pixels is no picture.
    if (w <= 0 || h <= 0) {
        stbi_image_free(rgba);
        *error = "a picture of " + std::to_string(w) + "x" + std::to_string(h) + " pixels holds none";
        return false;
    }
    pixels->resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (std::size_t i = 0; i < pixels->size(); ++i) {
        const stbi_uc* p = rgba + i * 4;
        (*pixels)[i] = (static_cast<std::uint32_t>(p[3]) << 24) | (static_cast<std::uint32_t>(p[0]) << 16) |
                       (static_cast<std::uint32_t>(p[1]) << 8) | static_cast<std::uint32_t>(p[2]);
    }
    stbi_image_free(rgba);
    *width = w;
    *height = h;
    return true;
}

bool ProbeSoundFile(const std::string& file, double* seconds, std::string* error) {
    std::vector<std::uint8_t> data;
    if (!ReadWholeFile(file, data, MAX_SOUND_FILE_BYTES, error)) {
        return false;
    }
    if (ProbeWave(data, seconds)) {
        return true;
    }
    OggVorbis_File vf;
    std::string path = ResolvePath(file);
    if (ov_fopen(path.c_str(), &vf) != 0) {
        *error = "not an Ogg Vorbis or WAV file";
        return false;
    }
    double total = ov_time_total(&vf, -1);
    ov_clear(&vf);
    if (total < 0.0) {
        *error = "cannot tell the length";
        return false;
    }
    *seconds = total;
    return true;
}
