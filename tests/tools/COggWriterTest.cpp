// Writing the rendered sounds as Ogg Vorbis: what the hosts decode is the sound that was rendered, of
// exactly its length, and the same sound always gives the same file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"
#include "tests/tools/SfxTestAudio.h"
#include "tools/sfxbuild/COggWriter.h"

namespace {

// A stereo tone: 440 Hz on the left, 660 Hz on the right, half scale.
std::vector<float> StereoTone(int rate, size_t frames) {
    // Each frame pushes its left sample and then its right one, so the vector is interleaved and
    // holds two floats per frame: 12345 frames give 24690 floats.
    std::vector<float> samples;
    for (size_t i = 0; i < frames; ++i) {
        // The frame index over the rate gives the time in seconds, so at 22050 Hz frame 2205 is
        // 0.1 s.
        double t = static_cast<double>(i) / rate;
        samples.push_back(static_cast<float>(0.5 * std::sin(2.0 * M_PI * 440.0 * t)));
        samples.push_back(static_cast<float>(0.5 * std::sin(2.0 * M_PI * 660.0 * t)));
    }
    return samples;
}

} // namespace

TEST(COggWriter, DecodesToTheRenderedSound) {
    CTempFolder folder;
    const int rate = 22050;
    const size_t frames = 12345; // not a multiple of any block size
    std::vector<float> samples = StereoTone(rate, frames);
    std::string error;
    COggWriter writer;
    // The channel count 2 tells the writer how to split the interleaved samples into frames.
    ASSERT_TRUE(writer.Write(folder.File("tone.ogg"), samples, 2, rate, 0.3f, &error)) << error;

    DecodedSound sound;
    ASSERT_TRUE(DecodeOgg(folder.File("tone.ogg"), &sound, &error)) << error;
    EXPECT_EQ(sound.channels, 2);
    EXPECT_EQ(sound.rate, rate);
    ASSERT_EQ(sound.Frames(), frames);
    double errorSum = 0.0;
    double signalSum = 0.0;
    // The first and last tenth of a second are left out of the comparison: at 22050 Hz that is
    // 2205 frames at each end, so frames 2205 to 10139 are compared.
    for (size_t i = rate / 10; i < frames - rate / 10; ++i) {
        for (int c = 0; c < 2; ++c) {
            double wanted = samples[i * 2 + static_cast<size_t>(c)];
            double difference = sound.At(i, c) - wanted;
            errorSum += difference * difference;
            signalSum += wanted * wanted;
        }
    }
    // Error energy over signal energy in decibels; below -20 means the error carries less than a
    // hundredth of the tone's energy.
    EXPECT_LT(10.0 * std::log10(errorSum / signalSum), -20.0) << "the coded tone strays from the rendered one";
}

TEST(COggWriter, SameSoundSameBytes) {
    CTempFolder folder;
    std::vector<float> samples = StereoTone(44100, 4410);
    std::string error;
    COggWriter writer;
    // The folder a may not exist yet; if this first Write fails, the folder is created, and the
    // assertion only fails when both steps fail.
    ASSERT_TRUE(writer.Write(folder.File("a/tone.ogg"), samples, 2, 44100, 0.0f, &error) ||
                std::filesystem::create_directories(folder.File("a")));
    // If the first Write succeeded, this one writes over an existing file, so the comparison below
    // also covers a rewrite.
    ASSERT_TRUE(writer.Write(folder.File("a/tone.ogg"), samples, 2, 44100, 0.0f, &error)) << error;
    std::filesystem::create_directories(folder.File("b"));
    ASSERT_TRUE(writer.Write(folder.File("b/tone.ogg"), samples, 2, 44100, 0.0f, &error)) << error;
    // The two files come from separate Write calls on one writer object and must match byte for
    // byte.
    EXPECT_EQ(ReadBinaryFile(folder.File("a/tone.ogg")), ReadBinaryFile(folder.File("b/tone.ogg")));
}

TEST(COggWriter, FailureLeavesNoFile) {
    CTempFolder folder;
    std::vector<float> samples = StereoTone(44100, 100);
    std::string error;
    COggWriter writer;
    const std::string path = folder.File("missing/folder/tone.ogg");
    // Nothing creates missing/folder, so Write has nowhere to put the file and must fail.
    EXPECT_FALSE(writer.Write(path, samples, 2, 44100, 0.3f, &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(path));
    // Besides the target, no file with the added ".part" ending may be left beside it.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));

    // Three samples over two channels would be one and a half frames.
    EXPECT_FALSE(writer.Write(folder.File("odd.ogg"), std::vector<float>(3, 0.0f), 2, 44100, 0.3f, &error))
        << "an odd number of samples is no stereo sound";
    EXPECT_FALSE(std::filesystem::exists(folder.File("odd.ogg")));
}
