// Media files as both hosts read them: pictures into straight-alpha ARGB pixels, and the length of a
// sound file, so the channel model knows when a sound ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// PNG, JPEG, BMP or TGA into 0xAARRGGBB pixels, rows top-down. False with a reason on failure.
bool DecodeImageFile(const std::string& file, int* width, int* height, std::vector<std::uint32_t>* pixels,
                     std::string* error);

// The playing time of an .ogg (Vorbis) or .wav file in seconds; false when the file is not a sound.
bool ProbeSoundFile(const std::string& file, double* seconds, std::string* error);
