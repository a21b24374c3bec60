// Writing GIF files with giflib, for the data-set builder that gives each ".jp2" picture its alpha mask
// ("m_<name>.gif", alpha as grey levels), and for the tests of the mask reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes one palette image of width x height pixels. indices: one palette index per pixel, rows
// top-down; palette: 0xRRGGBB colours (1 to 256, padded to a power of two). interlaced stores the rows
// in the four interlace passes. False with a reason on failure.
bool WriteGifImage(const std::string& file, int width, int height, const std::vector<std::uint8_t>& indices,
                   const std::vector<std::uint32_t>& palette, bool interlaced, std::string* error);

// Writes grey levels (0..255 per pixel, rows top-down) as a 256-grey GIF: the mask of a picture whose
// alpha is the grey level.
bool WriteGifGrayMask(const std::string& file, int width, int height, const std::vector<std::uint8_t>& gray,
                      std::string* error);
