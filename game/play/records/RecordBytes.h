// Little-endian field access for the game's fixed-size file records (the levels file and the profiles
// file). The records keep the exact bytes of the file and read and write their fields through these
// helpers, so a record can be copied to and from disk as it is, on any host byte order and alignment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace RecordBytes {

// The unsigned 32-bit value at offset (4 bytes, least significant first).
inline std::uint32_t ReadU32(const std::uint8_t* bytes, std::size_t offset) {
    const std::uint8_t* p = bytes + offset;
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void WriteU32(std::uint8_t* bytes, std::size_t offset, std::uint32_t value) {
    std::uint8_t* p = bytes + offset;
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
    p[2] = static_cast<std::uint8_t>(value >> 16);
    p[3] = static_cast<std::uint8_t>(value >> 24);
}

inline std::uint16_t ReadU16(const std::uint8_t* bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline void WriteU16(std::uint8_t* bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline std::int32_t ReadI32(const std::uint8_t* bytes, std::size_t offset) {
    return static_cast<std::int32_t>(ReadU32(bytes, offset));
}

inline void WriteI32(std::uint8_t* bytes, std::size_t offset, std::int32_t value) {
    WriteU32(bytes, offset, static_cast<std::uint32_t>(value));
}

// An IEEE single-precision float stored as its 32-bit pattern.
inline float ReadF32(const std::uint8_t* bytes, std::size_t offset) {
    std::uint32_t bits = ReadU32(bytes, offset);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

inline void WriteF32(std::uint8_t* bytes, std::size_t offset, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    WriteU32(bytes, offset, bits);
}

} // namespace RecordBytes
