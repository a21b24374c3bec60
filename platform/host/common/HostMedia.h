// Media files as both hosts read them: pictures into straight-alpha ARGB pixels, and the length of a
// sound file, so the channel model knows when a sound ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Largest picture and sound files the hosts read (no picture or sound of the game comes near), and the
// largest picture decoded, so a small file cannot ask for gigabytes of pixels.
constexpr std::size_t MAX_PICTURE_FILE_BYTES = 128u * 1024 * 1024;
constexpr std::size_t MAX_SOUND_FILE_BYTES = 256u * 1024 * 1024;
constexpr int MAX_PICTURE_SIDE = 16384;
constexpr long long MAX_PICTURE_PIXELS = 64LL * 1024 * 1024;

// PNG, JPEG, BMP or TGA into 0xAARRGGBB pixels, rows top-down. False with a reason on failure.
bool DecodeImageFile(const std::string& file, int* width, int* height, std::vector<std::uint32_t>* pixels,
                     std::string* error);

// The playing time of an .ogg (Vorbis) or .wav file in seconds; false when the file is not a sound.
bool ProbeSoundFile(const std::string& file, double* seconds, std::string* error);
