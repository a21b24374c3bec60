// The profiles file "profiles.dat" as the game keeps it in memory: exactly 11,864 bytes, a 20-byte header
// with the options shared by all players (profile count, current profile, custom cursor, windowed
// display), ten player records of 1184 bytes and 4 unused bytes. The image is written to disk as it is.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/play/records/PlayerProfile.h"
#include "game/play/records/RecordBytes.h"

// The header at the start of the profiles file.
struct ProfilesFileHeader {
    static constexpr std::size_t SIZE = 20;
    static constexpr std::size_t OFFSET_RESERVED = 0;
    static constexpr std::size_t OFFSET_VERSION = 4;
    static constexpr std::size_t OFFSET_PROFILE_COUNT = 8;
    static constexpr std::size_t OFFSET_CURRENT_INDEX = 12;
    static constexpr std::size_t OFFSET_CUSTOM_CURSOR = 16;
    static constexpr std::size_t OFFSET_WINDOWED = 17;

    std::uint8_t bytes[SIZE];

    // The file format's version (279 for files this game reads).
    std::uint32_t GetVersion() const { return RecordBytes::ReadU32(bytes, OFFSET_VERSION); }
    void SetVersion(std::uint32_t v) { RecordBytes::WriteU32(bytes, OFFSET_VERSION, v); }
    // Number of players, 0..10.
    std::int32_t GetProfileCount() const { return RecordBytes::ReadI32(bytes, OFFSET_PROFILE_COUNT); }
    void SetProfileCount(std::int32_t v) { RecordBytes::WriteI32(bytes, OFFSET_PROFILE_COUNT, v); }
    // Index of the current player's record.
    std::int32_t GetCurrentIndex() const { return RecordBytes::ReadI32(bytes, OFFSET_CURRENT_INDEX); }
    void SetCurrentIndex(std::int32_t v) { RecordBytes::WriteI32(bytes, OFFSET_CURRENT_INDEX, v); }
    // The game draws its own animated mouse cursor.
    bool IsCustomCursor() const { return bytes[OFFSET_CUSTOM_CURSOR] != 0; }
    void SetCustomCursor(bool on) { bytes[OFFSET_CUSTOM_CURSOR] = on ? 1 : 0; }
    // The game runs in a window (read before the window opens, written back at shutdown).
    bool IsWindowed() const { return bytes[OFFSET_WINDOWED] != 0; }
    void SetWindowed(bool on) { bytes[OFFSET_WINDOWED] = on ? 1 : 0; }
};

// The whole file image.
struct ProfilesFileImage {
    static constexpr std::size_t SIZE = 11864;
    static constexpr int MAX_PROFILES = 10;
    static constexpr std::uint32_t VERSION = 279;
    static constexpr std::size_t TRAILING_SIZE = 4;

    ProfilesFileHeader header;
    PlayerProfile profiles[MAX_PROFILES];
    std::uint8_t trailing[TRAILING_SIZE];

    std::uint8_t* Bytes() { return reinterpret_cast<std::uint8_t*>(this); }
    const std::uint8_t* Bytes() const { return reinterpret_cast<const std::uint8_t*>(this); }
};

static_assert(sizeof(ProfilesFileHeader) == ProfilesFileHeader::SIZE, "the profiles header is 20 bytes");
static_assert(sizeof(ProfilesFileImage) == ProfilesFileImage::SIZE, "the profiles file is 11,864 bytes");
static_assert(offsetof(ProfilesFileImage, profiles) == 20, "player record 0 starts at byte 20");
static_assert(offsetof(ProfilesFileImage, trailing) == 11860, "the unused tail starts at byte 11,860");
static_assert(alignof(ProfilesFileImage) == 1, "the image has no padding");
