// Rendering recipes into samples: tuning, level, repeatability, clean one-shot endings, and loops whose
// end runs on into their start - tails, room and drones included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/sfxbuild/CRecipeParser.h"
#include "tools/sfxbuild/CRenderer.h"
#include "tools/sfxbuild/CSequencer.h"

namespace {

constexpr int RATE = 44100;

// Parses, sequences and renders; fails the test on any error.
std::vector<float> Render(const std::string& text, int* channels = nullptr) {
    SfxRecipe recipe;
    std::string error;
    CRecipeParser parser;
    CSequencer sequencer;
    CRenderer renderer;
    std::vector<float> samples;
    bool ok = parser.ParseText(text, "render.sfx", ".", &recipe, &error) && sequencer.Expand(&recipe, &error) &&
              renderer.Render(recipe, &samples, &error);
    EXPECT_TRUE(ok) << error;
    if (channels != nullptr) {
        *channels = recipe.output.channels;
    }
    return samples;
}

float Peak(const std::vector<float>& samples, size_t first = 0, size_t last = SIZE_MAX) {
    float peak = 0.0f;
    for (size_t i = first; i < std::min(last, samples.size()); ++i) {
        peak = std::max(peak, std::fabs(samples[i]));
    }
    return peak;
}

float LargestStep(const std::vector<float>& samples, size_t first, size_t count) {
    float step = 0.0f;
    for (size_t i = first; i + 1 < first + count && i + 1 < samples.size(); ++i) {
        step = std::max(step, std::fabs(samples[i + 1] - samples[i]));
    }
    return step;
}

// For a mono loop: the step from the last sample to the first against the steps in the millisecond on
// either side of the join.
void ExpectSeamless(const std::vector<float>& samples) {
    ASSERT_GT(samples.size(), 200u);
    const size_t oneMs = RATE / 1000;
    float join = std::fabs(samples.front() - samples.back());
    float nearby = std::max(LargestStep(samples, 0, oneMs), LargestStep(samples, samples.size() - oneMs, oneMs));
    EXPECT_GT(nearby, 0.0f) << "silent at the join: nothing to compare";
    EXPECT_LE(join, 1.2f * nearby) << "join " << join << ", nearby " << nearby;
}

const char* const SINE = "instrument s\n  osc sine\n  env attack=0.01 decay=0 sustain=1 release=0.05\nend\n";

} // namespace

TEST(CRenderer, SineIsInTune) {
    std::vector<float> samples = Render(std::string("length 1\n") + SINE + "note 0 A4 0.9 s\n");
    ASSERT_EQ(samples.size(), static_cast<size_t>(RATE));
    int crossings = 0;
    for (size_t i = RATE / 10; i < RATE * 8 / 10; ++i) {
        crossings += samples[i - 1] < 0.0f && samples[i] >= 0.0f;
    }
    EXPECT_NEAR(crossings, 0.7 * 440.0, 1.0);
}

TEST(CRenderer, PluckedStringIsInTune) {
    // A plucked string's pitch comes from its delay line; the filter in the loop must not pull it flat.
    for (const char* pitch : {"A2", "A3", "E5"}) {
        SCOPED_TRACE(pitch);
        std::vector<float> samples =
            Render(std::string("length 0.5\ninstrument h\n  osc pluck bright=0.5 decay=2\nend\nnote 0 ") + pitch + " 0.5 h\n");
        double hz = std::string(pitch) == "A2" ? 110.0 : std::string(pitch) == "A3" ? 220.0 : 659.255;
        double period = RATE / hz;
        const size_t start = RATE / 20;
        const size_t window = RATE / 10;
        double bestLag = 0.0;
        double best = -1.0;
        for (int lag = static_cast<int>(period * 0.8); lag <= static_cast<int>(period * 1.25); ++lag) {
            double sum = 0.0;
            for (size_t i = start; i < start + window; ++i) {
                sum += samples[i] * samples[i + static_cast<size_t>(lag)];
            }
            if (sum > best) {
                best = sum;
                bestLag = lag;
            }
        }
        EXPECT_NEAR(bestLag, period, std::max(1.0, period * 0.005));
    }
}

TEST(CRenderer, ScaledToTheRecipePeak) {
    for (const char* peak : {"-3", "-10"}) {
        std::vector<float> samples =
            Render(std::string("output peak=") + peak + "\nlength 0.5\n" + SINE + "note 0 C5 0.3 s vel=0.1\n");
        EXPECT_NEAR(Peak(samples), std::pow(10.0f, std::stof(peak) / 20.0f), 1e-5f) << peak;
    }
}

TEST(CRenderer, SilenceIsAnError) {
    SfxRecipe recipe;
    std::string error;
    CRecipeParser parser;
    ASSERT_TRUE(parser.ParseText(std::string("length 0.5\n") + SINE + "note 0 C5 0.3 s vel=0\n", "quiet.sfx", ".",
                                 &recipe, &error));
    CSequencer sequencer;
    ASSERT_TRUE(sequencer.Expand(&recipe, &error));
    CRenderer renderer;
    std::vector<float> samples;
    EXPECT_FALSE(renderer.Render(recipe, &samples, &error));
    EXPECT_NE(error.find("quiet.sfx: the sound is silent"), std::string::npos) << error;
}

TEST(CRenderer, SameRecipeSameSamples) {
    const std::string body = "length 0.4\ninstrument n\n  osc noise\n  osc pluck\n  filter bandpass cutoff=2000\nend\n"
                             "scatter n count=5 pitches=C5,G5 dur=0.1 vel=0.5..1\n";
    std::vector<float> first = Render("seed 1\n" + body);
    std::vector<float> again = Render("seed 1\n" + body);
    std::vector<float> other = Render("seed 2\n" + body);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}

TEST(CRenderer, OneShotEndsAtZero) {
    // The note is still sounding when the sound ends: the end fades so the last sample is silence.
    std::vector<float> samples = Render(std::string("length 0.5\n") + SINE + "note 0.1 A4 2 s\n");
    ASSERT_EQ(samples.size(), static_cast<size_t>(RATE / 2));
    EXPECT_FLOAT_EQ(samples.back(), 0.0f);
    EXPECT_GT(Peak(samples, samples.size() - RATE / 50, samples.size() - RATE / 100), 0.1f);
    EXPECT_EQ(Peak(samples, 0, RATE / 10), 0.0f) << "nothing before the note";
}

TEST(CRenderer, LoopTailComesRoundToTheStart) {
    const std::string body = std::string("length 1\n") + SINE + "note 0.8 A4 0.5 s\n";
    std::vector<float> once = Render("output loop=no\n" + body);
    std::vector<float> looped = Render("output loop=yes\n" + body);
    EXPECT_EQ(Peak(once, 0, RATE / 4), 0.0f);
    EXPECT_GT(Peak(looped, 0, RATE / 4), 0.5f) << "the note's last 0.3 s belong at the start of the loop";
    EXPECT_LT(Peak(looped, RATE / 2, RATE * 3 / 4), 1e-4f) << "between the notes";
    ExpectSeamless(looped);
}

TEST(CRenderer, LoopCarriesItsRoomRound) {
    // One short note in the middle of the loop; a long room. Just before the note, the room still rings
    // with the note of the round before.
    const std::string body = "length 1\nreverb size=0.95 damp=0.3 gain=1\n"
                             "instrument s\n  osc sine\n  env attack=0.002 decay=0.05 sustain=0 release=0.01\n"
                             "  send 1\nend\nnote 0.5 A5 0.05 s\n";
    std::vector<float> once = Render("output loop=no\n" + body);
    std::vector<float> looped = Render("output loop=yes\n" + body);
    const size_t before = RATE / 2 - RATE / 50;
    EXPECT_LT(Peak(once, before, RATE / 2), 1e-4f);
    EXPECT_GT(Peak(looped, before, RATE / 2), 0.01f);
    ExpectSeamless(looped);
}

TEST(CRenderer, DronesRepeatEveryLoop) {
    // A noise bed with wandering cutoff and level, and a pure tone whose pitch fits no whole number of
    // cycles into the loop until the drone rounds it.
    std::vector<float> bed = Render("output loop=yes\nlength 0.5\ninstrument wind\n  osc noise\n"
                                    "  filter bandpass cutoff=800 q=2\n  lfo cutoff rate=3 depth=1\n"
                                    "  lfo amp rate=1.3 depth=0.6\nend\ndrone wind\n");
    ExpectSeamless(bed);
    std::vector<float> tone = Render("output loop=yes\nlength 0.5\ninstrument hum\n  osc sine\n"
                                     "  osc triangle ratio=2 detune=7\nend\ndrone hum C#4\n");
    ExpectSeamless(tone);
}

TEST(CRenderer, PanPlacesVoicesInStereo) {
    int channels = 0;
    std::vector<float> samples =
        Render(std::string("output channels=2\nlength 0.3\n") + SINE + "note 0 A4 0.2 s pan=-1\n", &channels);
    ASSERT_EQ(channels, 2);
    float left = 0.0f;
    float right = 0.0f;
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        left = std::max(left, std::fabs(samples[i]));
        right = std::max(right, std::fabs(samples[i + 1]));
    }
    EXPECT_GT(left, 0.5f);
    EXPECT_LT(right, 1e-6f);
}
