// Helpers for the sound tests: decoding an .ogg the way the game's hosts read it (libvorbisfile) and
// measuring what a listener would notice - peak, loudness, and the step where a loop joins itself.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct DecodedSound {
    int channels = 0;
    long rate = 0;
    std::vector<float> samples; // interleaved

    std::size_t Frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    double Seconds() const { return rate > 0 ? static_cast<double>(Frames()) / rate : 0.0; }
    float At(std::size_t frame, int channel) const {
        return samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
    }
};

// Decodes the whole file; false with *error when it cannot be opened or read.
bool DecodeOgg(const std::string& path, DecodedSound* sound, std::string* error);

// The largest absolute sample.
float PeakOf(const std::vector<float>& samples);
// Level in dBFS of the frames [first, first + count) over all channels (-200 for silence).
double RmsDb(const DecodedSound& sound, std::size_t first, std::size_t count);
double ToDb(double value);

// The jump from the last frame to the first, the largest over the channels: what a player hears when the
// sound is looped.
float JoinStep(const DecodedSound& sound);
// The largest frame-to-frame step inside [first, first + count).
float LargestStep(const DecodedSound& sound, std::size_t first, std::size_t count);
