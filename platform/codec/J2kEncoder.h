// Writing JPEG 2000 pictures with OpenJPEG, for the data-set builder that turns the game's pictures into
// ".jp2" files (and for the tests that need pictures of every component layout the codec reads).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One component: (width / dx) x (height / dy) samples, rounded up, rows top-down.
struct J2kPlane {
    int dx = 1;
    int dy = 1;
    int precision = 8; // bits per sample, 1..16
    bool isSigned = false;
    std::vector<std::int32_t> samples;
};

enum class J2kColorSpace { GRAY, SRGB, SYCC };

struct J2kEncodeOptions {
    bool codestream = false; // a raw codestream instead of a JP2 file
    float ratio = 0.0f;      // compression ratio; 0 = lossless
    J2kColorSpace colorSpace = J2kColorSpace::SRGB;
};

// Encodes the planes as one picture of width x height pixels. False with a reason on failure.
bool J2kEncodePlanes(const std::string& file, int width, int height, const std::vector<J2kPlane>& planes,
                     const J2kEncodeOptions& options, std::string* error);

// Encodes 0xAARRGGBB pixels (rows top-down) as RGB, or as RGBA when withAlpha is set.
bool J2kEncodeArgb(const std::string& file, const std::uint32_t* pixels, int width, int height, bool withAlpha,
                   const J2kEncodeOptions& options, std::string* error);
