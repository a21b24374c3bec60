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

// The power of a Hann-windowed stretch of samples at one frequency (Goertzel).
double PowerAt(const std::vector<float>& samples, size_t first, size_t count, double hz) {
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * hz / RATE);
    double s1 = 0.0;
    double s2 = 0.0;
    for (size_t i = 0; i < count; ++i) {
        double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(count - 1));
        double s0 = samples[first + i] * window + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

// The frequency of the strongest component within half an octave either side of hz, scanned in eighths
// of a semitone.
double StrongestNear(const std::vector<float>& samples, size_t first, size_t count, double hz) {
    double best = 0.0;
    double bestHz = 0.0;
    for (int step = -48; step <= 48; ++step) {
        double candidate = hz * std::pow(2.0, step / 96.0);
        double power = PowerAt(samples, first, count, candidate);
        if (power > best) {
            best = power;
            bestHz = candidate;
        }
    }
    return bestHz;
}

const std::string SHARED_INSTRUMENTS = "include " RW_SOURCE_DIR "/content/sfx/instruments.sfx\n";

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

TEST(CRenderer, SampledInstrumentsSoundAtTheirPitch) {
    // Every shared instrument that plays notes comes from the soundfont; a note of each is heard and has
    // the note's pitch: the strongest component near it is the note itself, not a neighbour or nothing.
    struct Case {
        const char* instrument;
        const char* pitch;
        double hz;
    } cases[] = {
        {"harp", "A4", 440.0}, {"harp_bright", "E5", 659.26}, {"bell", "A5", 880.0},      {"glass", "A5", 880.0},
        {"pad", "D4", 293.66}, {"choir", "A4", 440.0},        {"flute", "A5", 880.0},     {"marimba", "C5", 523.25},
        {"lead", "A5", 880.0}, {"bass", "A3", 220.0},         {"pluckbass", "A3", 220.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instrument);
        std::vector<float> samples =
            Render("length 1\n" + SHARED_INSTRUMENTS + "note 0 " + c.pitch + " 0.8 " + c.instrument + "\n");
        ASSERT_EQ(samples.size(), static_cast<size_t>(RATE));
        const size_t first = RATE / 10;
        const size_t count = RATE / 4;
        EXPECT_GT(Peak(samples, first, first + count), 0.05f) << "silent";
        double found = StrongestNear(samples, first, count, c.hz);
        EXPECT_NEAR(12.0 * std::log2(found / c.hz), 0.0, 0.2) << found << " Hz";
    }
}

TEST(CRenderer, SampledDrumsAreHeard) {
    for (const char* drum : {"kick", "drum", "shaker", "rim", "cymbal"}) {
        SCOPED_TRACE(drum);
        std::vector<float> samples = Render("length 0.5\n" + SHARED_INSTRUMENTS + "note 0.1 C5 0.1 " + drum + "\n");
        EXPECT_EQ(Peak(samples, 0, RATE / 20), 0.0f) << "nothing before the hit";
        EXPECT_GT(Peak(samples, RATE / 10, RATE / 4), 0.5f);
    }
}

TEST(CRenderer, SampledNotesRenderTheSameTwice) {
    const std::string body =
        "output channels=2\nlength 1.5\nreverb size=0.8 damp=0.5 gain=1\n" + SHARED_INSTRUMENTS +
        "run 0 0.1 0.6 harp C4 E4 G4 C5 vel=0.5..1\nnote 0.2 E5 1 pad\nnote 0.3 A5 0.4 bell pan=0.5\n"
        "note 0.5 C5 0.1 shaker\n";
    std::vector<float> first = Render(body);
    std::vector<float> again = Render(body);
    EXPECT_GT(Peak(first), 0.5f);
    EXPECT_EQ(first, again);
}

TEST(CRenderer, SampledKeyStruckAgainKeepsSounding) {
    // The flute holds A4 from 0 to 0.6 s and again from 0.3 to 1.3 s: the first note's end must not
    // silence the second.
    std::vector<float> samples =
        Render("length 1.5\n" + SHARED_INSTRUMENTS + "note 0 A4 0.6 flute\nnote 0.3 A4 1 flute\n");
    float held = Peak(samples, RATE * 8 / 10, RATE * 12 / 10);
    EXPECT_GT(held, 0.3f * Peak(samples, RATE * 4 / 10, RATE * 6 / 10));
}

TEST(CRenderer, SampledLoopTailComesRoundWithoutASeam) {
    // A harp note near the loop's end in a long room: its ring and the room's tail continue at the start.
    const std::string body =
        "length 1\nreverb size=0.9 damp=0.3 gain=1\n" + SHARED_INSTRUMENTS + "note 0.85 A4 0.3 harp\n";
    std::vector<float> once = Render("output loop=no\n" + body);
    std::vector<float> looped = Render("output loop=yes\n" + body);
    EXPECT_LT(Peak(once, 0, RATE / 4), 1e-5f);
    EXPECT_GT(Peak(looped, 0, RATE / 10), 0.1f);
    ExpectSeamless(looped);
}

TEST(CRenderer, MissingSoundFontIsAnError) {
    SfxRecipe recipe;
    std::string error;
    CRecipeParser parser;
    ASSERT_TRUE(parser.ParseText("length 0.5\n" + SHARED_INSTRUMENTS + "note 0 C5 0.3 harp\n", "harp.sfx", ".", &recipe,
                                 &error));
    CSequencer sequencer;
    ASSERT_TRUE(sequencer.Expand(&recipe, &error));
    CRenderer renderer;
    renderer.SetSoundFont("/nonexistent/none.sf2");
    std::vector<float> samples;
    EXPECT_FALSE(renderer.Render(recipe, &samples, &error));
    EXPECT_NE(error.find("harp.sfx: the soundfont /nonexistent/none.sf2 cannot be loaded"), std::string::npos) << error;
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
    const std::string body = "length 0.4\ninstrument n\n  osc noise\n  osc saw\n  filter bandpass cutoff=2000\nend\n"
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
