// Fuzz target: WAV files through both RIFF chunk walkers, the hosts' sound probe (the length the
// headless host reports) and the mixer's decoder (the samples the real host plays). Input that is not
// a WAV file would go to the Ogg Vorbis library instead, which is not ours to fuzz, so it is passed over.
#include "tests/fuzz/FuzzTargets.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/common/HostMedia.h"
#include "platform/host/sdl/CSoundDecoder.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const char* const WAVE_FILE = "sfx/fuzz.wav";
constexpr std::size_t RIFF_HEADER_SIZE = 12;
constexpr int READ_FRAMES = 100;

bool IsWave(const std::uint8_t* data, std::size_t size) {
    return size >= RIFF_HEADER_SIZE && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0;
}

} // namespace

int FuzzWaveFile(const std::uint8_t* data, std::size_t size) {
    if (!IsWave(data, size)) {
        return 0;
    }
    CFuzzWorld& world = CFuzzWorld::Get();
    world.BeginInput();
    world.Write(WAVE_FILE, data, size);

    double seconds = -1.0;
    std::string error;
    if (ProbeSoundFile(WAVE_FILE, &seconds, &error)) {
        FUZZ_CHECK(std::isfinite(seconds) && seconds >= 0.0);
    }

    CSoundDecoder decoder;
    if (!decoder.Open(WAVE_FILE, &error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    int channels = decoder.GetChannels();
    FUZZ_CHECK(channels == 1 || channels == 2);
    FUZZ_CHECK(decoder.GetRate() > 0);
    FUZZ_CHECK(std::isfinite(decoder.GetLength()) && decoder.GetLength() >= 0.0);
    std::vector<std::int16_t> samples;
    FUZZ_CHECK(decoder.ReadAll(&samples));
    // No more samples than the file has bytes, and whole frames only.
    FUZZ_CHECK(samples.size() <= size);
    FUZZ_CHECK(samples.size() % static_cast<std::size_t>(channels) == 0);
    FUZZ_CHECK(decoder.Rewind());
    std::vector<std::int16_t> piece(static_cast<std::size_t>(READ_FRAMES) * static_cast<std::size_t>(channels));
    int frames = decoder.Read(piece.data(), READ_FRAMES);
    FUZZ_CHECK(frames >= 0 && frames <= READ_FRAMES);
    FUZZ_CHECK(frames == 0 ||
               std::memcmp(piece.data(), samples.data(), static_cast<std::size_t>(frames * channels) * 2) == 0);
    return 0;
}
