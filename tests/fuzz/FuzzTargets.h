// The fuzz targets: one function per kind of file the game reads, each taking the bytes of one file,
// putting them where the game looks for them and running the game's own reader over them, then using
// what was read the way the game does. A target returns 0 and never throws; damaged input must only
// ever be refused or repaired. The libFuzzer programs (built with clang) and the replay suite (built
// with the normal compiler) call the same functions, so every seed and every committed regression file
// runs in the Release, the sanitizer and the fuzzing builds alike.
#pragma once

#include <cstddef>
#include <cstdint>

using FuzzFunction = int (*)(const std::uint8_t* data, std::size_t size);

// "data/levels/levels.dat": the header, every record and the fields derived at selection.
int FuzzLevelsFile(const std::uint8_t* data, std::size_t size);
// "profiles.dat": loading, the repair of a damaged image, and the records as the game reads them.
int FuzzProfilesFile(const std::uint8_t* data, std::size_t size);
// "effects/effects.bc": the compiled script cache, with its length and checksum made to match the bytes
// so mutations reach the script library; the library's own aborts are told apart (see the target).
int FuzzScriptCache(const std::uint8_t* data, std::size_t size);
// The UTF-16 text file and the text variables bound to its lines.
int FuzzTextTable(const std::uint8_t* data, std::size_t size);
// A bitmap font file, then text drawn and measured with it.
int FuzzFontFile(const std::uint8_t* data, std::size_t size);
// A particle file, then a particle system fired, run and drawn with it.
int FuzzParticleFile(const std::uint8_t* data, std::size_t size);
// A WAV file through both chunk walkers: the hosts' sound probe and the mixer's decoder.
int FuzzWaveFile(const std::uint8_t* data, std::size_t size);
// A PNG (or any picture the host loads itself) through the image loader.
int FuzzImagePicture(const std::uint8_t* data, std::size_t size);
// A JPEG 2000 picture through the image loader, with a sound GIF mask beside it.
int FuzzImageJ2k(const std::uint8_t* data, std::size_t size);
// A GIF mask through the image loader, beside a sound JPEG 2000 picture.
int FuzzImageMask(const std::uint8_t* data, std::size_t size);
// "config.ini", and the settings the game reads from it.
int FuzzConfigFile(const std::uint8_t* data, std::size_t size);

struct FuzzTarget {
    const char* name; // also the folder name of its seeds, corpus and regression files
    FuzzFunction function;
};

// Every target, in a fixed order.
constexpr FuzzTarget FUZZ_TARGETS[] = {
    {"levels", FuzzLevelsFile},    {"profiles", FuzzProfilesFile},  {"script_cache", FuzzScriptCache},
    {"texts", FuzzTextTable},      {"font", FuzzFontFile},          {"particles", FuzzParticleFile},
    {"wave", FuzzWaveFile},        {"image_png", FuzzImagePicture}, {"image_j2k", FuzzImageJ2k},
    {"image_mask", FuzzImageMask}, {"config", FuzzConfigFile},
};
