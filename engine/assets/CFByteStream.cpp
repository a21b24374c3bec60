// The byte-code stream of the resource script cache.
#include "engine/assets/CFByteStream.h"

#include <cstring>

#include "platform/os/FileSystem.h"

namespace {

// Every cache file starts with these four bytes, and LoadFile turns away a file that does not.
constexpr char CACHE_MARK[4] = {'R', 'W', 'B', 'C'};
// The header holds the mark at 0, the library version at 4, the payload length at 8 and the
// payload checksum at 12. Each value is four bytes, least significant first, so the byte code
// starts at offset 16.
constexpr std::size_t HEADER_SIZE = 16;
// The byte code of the largest script the compiler takes is a few times its size; more is damage.
constexpr std::size_t MAX_CACHE_BYTES = 64u * 1024 * 1024;

// The hash of the payload that goes into header offset 12. An empty payload gives back the
// starting value unchanged.
std::uint32_t Checksum(const std::uint8_t* data, std::size_t size) {
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ data[i]) * 16777619u;
    }
    return hash;
}

// Writes the lowest byte first, so a file reads the same on any host byte order. For example,
// 0x01020304 is stored as 04 03 02 01, and GetU32 rebuilds it.
void PutU32(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint32_t GetU32(const std::uint8_t* in) {
    return static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8) |
           (static_cast<std::uint32_t>(in[2]) << 16) | (static_cast<std::uint32_t>(in[3]) << 24);
}

} // namespace

int CFByteStream::Write(const void* in, AngelScript::asUINT size) {
    if (size == 0) {
        return 0;
    }
    // The buffer grows only when a write runs past its end. After LoadFile the write position sits
    // at the end, so writes append after the loaded bytes.
    if (m_bytes.size() < static_cast<std::size_t>(m_writePos) + size) {
        m_bytes.resize(static_cast<std::size_t>(m_writePos) + size);
    }
    std::memcpy(m_bytes.data() + m_writePos, in, size);
    m_writePos += size;
    return 0;
}

int CFByteStream::Read(void* out, AngelScript::asUINT size) {
    // The bytes left after the read position, or 0 once the position is at or past the end.
    std::size_t available = m_readPos < m_bytes.size() ? m_bytes.size() - m_readPos : 0;
    // For example, with 10 bytes and the read position at 8, a 4-byte read copies 2, zeroes 2,
    // moves the position to 10 and returns -1.
    std::size_t copied = size < available ? size : available;
    if (copied > 0) {
        std::memcpy(out, m_bytes.data() + m_readPos, copied);
    }
    if (copied < size) {
        std::memset(static_cast<std::uint8_t*>(out) + copied, 0, size - copied);
    }
    m_readPos += static_cast<std::uint32_t>(copied);
    return copied < size ? -1 : 0;
}

bool CFByteStream::LoadFile(const char* path) {
    // The stream is cleared before any check, so a failed load leaves it empty with both positions
    // at 0.
    m_bytes.clear();
    m_readPos = 0;
    m_writePos = 0;
    std::vector<std::uint8_t> file;
    // The stored length must equal the bytes actually read after the header, so a shortened or
    // lengthened file fails. The checksum covers only those payload bytes.
    if (!ReadWholeFile(path, file, MAX_CACHE_BYTES) || file.size() < HEADER_SIZE ||
        std::memcmp(file.data(), CACHE_MARK, sizeof(CACHE_MARK)) != 0 ||
        GetU32(file.data() + 4) != static_cast<std::uint32_t>(ANGELSCRIPT_VERSION) ||
        GetU32(file.data() + 8) != file.size() - HEADER_SIZE ||
        GetU32(file.data() + 12) != Checksum(file.data() + HEADER_SIZE, file.size() - HEADER_SIZE)) {
        return false;
    }
    m_bytes.assign(file.begin() + static_cast<std::ptrdiff_t>(HEADER_SIZE), file.end());
    // Later writes append after the payload, while the read position stays at 0 so the library
    // reads from the start.
    m_writePos = static_cast<std::uint32_t>(m_bytes.size());
    return true;
}

bool CFByteStream::SaveFile(const char* path) const {
    std::vector<std::uint8_t> file(HEADER_SIZE + m_bytes.size());
    std::memcpy(file.data(), CACHE_MARK, sizeof(CACHE_MARK));
    PutU32(file.data() + 4, static_cast<std::uint32_t>(ANGELSCRIPT_VERSION));
    PutU32(file.data() + 8, static_cast<std::uint32_t>(m_bytes.size()));
    PutU32(file.data() + 12, Checksum(m_bytes.data(), m_bytes.size()));
    // An empty payload skips the copy, because data() of an empty vector may be null.
    if (!m_bytes.empty()) {
        std::memcpy(file.data() + HEADER_SIZE, m_bytes.data(), m_bytes.size());
    }
    return ReplaceFileAtomic(path, file.data(), file.size());
}
