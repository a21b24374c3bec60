// Sound files for the sound tests: a sine tone of a given length written as Ogg Vorbis (libvorbisenc)
// or as 16-bit PCM WAV, so every test has real files of known length.
#pragma once

#include <string>

class CTestSoundFile {
public:
    // False when the encoder refuses; channels 1 or 2.
    static bool WriteOgg(const std::string& path, double seconds, int channels = 1, int rate = 22050);
    static bool WriteWav(const std::string& path, double seconds, int channels = 1, int rate = 22050);
};
