// Helpers for the sound tests.
#include "tests/tools/SfxTestAudio.h"

#include <algorithm>
#include <cmath>

#include <vorbis/vorbisfile.h>

// Opens the file with libvorbisfile and reads float blocks of up to 4096 frames until
// ov_read_float returns 0 at the end. A negative return marks a damaged stream. Channels and rate
// come from ov_info for the current link.
bool DecodeOgg(const std::string& path, DecodedSound* sound, std::string* error) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) {
        *error = path + ": not an Ogg Vorbis file or missing";
        return false;
    }
    vorbis_info* info = ov_info(&file, -1);
    sound->channels = info->channels;
    sound->rate = info->rate;
    // Cleared so a reused DecodedSound does not keep samples of an earlier file.
    sound->samples.clear();
    bool ok = true;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        long frames = ov_read_float(&file, &pcm, 4096, &section);
        if (frames == 0) {
            break;
        }
        if (frames < 0) {
            *error = path + ": damaged stream";
            ok = false;
            break;
        }
        for (long i = 0; i < frames; ++i) {
            // Stores the samples interleaved, one frame after another with its channels in order,
            // which is the layout DecodedSound::At indexes.
            for (int c = 0; c < sound->channels; ++c) {
                sound->samples.push_back(pcm[c][i]);
            }
        }
    }
    // Reached on the damaged-stream path too, so the file is always released once opened.
    ov_clear(&file);
    return ok;
}

float PeakOf(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float value : samples) {
        peak = std::max(peak, std::fabs(value));
    }
    return peak;
}

// The 1e-10 floor keeps log10 away from zero; -200 stands for silence. For example, 0.5 gives
// -6.02 dB.
double ToDb(double value) {
    return value > 1e-10 ? 20.0 * std::log10(value) : -200.0;
}

// The range is cut at the end of the sound, and n counts samples, not frames, so all channels
// weigh alike. An empty range gives -200.
double RmsDb(const DecodedSound& sound, std::size_t first, std::size_t count) {
    double sum = 0.0;
    std::size_t n = 0;
    for (std::size_t i = first; i < first + count && i < sound.Frames(); ++i) {
        for (int c = 0; c < sound.channels; ++c) {
            double value = sound.At(i, c);
            sum += value * value;
            ++n;
        }
    }
    return n > 0 ? ToDb(std::sqrt(sum / static_cast<double>(n))) : -200.0;
}

float JoinStep(const DecodedSound& sound) {
    float step = 0.0f;
    const std::size_t last = sound.Frames() - 1;
    for (int c = 0; c < sound.channels; ++c) {
        step = std::max(step, std::fabs(sound.At(0, c) - sound.At(last, c)));
    }
    return step;
}

// A window of count frames holds count - 1 steps: first = 0 and count = 44 compare frames 0..43.
float LargestStep(const DecodedSound& sound, std::size_t first, std::size_t count) {
    float step = 0.0f;
    for (std::size_t i = first; i + 1 < first + count && i + 1 < sound.Frames(); ++i) {
        for (int c = 0; c < sound.channels; ++c) {
            step = std::max(step, std::fabs(sound.At(i + 1, c) - sound.At(i, c)));
        }
    }
    return step;
}
