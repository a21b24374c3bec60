// The sequencer: chords, arpeggios, melodies and rhythms become notes at the right beats and pitches,
// and a progression or melody that does not fit the loop is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/sfxbuild/CRecipeParser.h"
#include "tools/sfxbuild/CSequencer.h"
#include "tools/sfxbuild/SfxPitch.h"

namespace {

// tempo 120: one beat is half a second.
const std::string HEAD = "tempo 120\nmeter 4\nbars 2\ninstrument i\n  osc sine\nend\n";

// Parses the text as if read from "song.sfx" in the current folder, then expands it. A parse
// failure returns before the sequencer runs, with the parser's message in error. The refusal tests
// look for that file name in the message.
bool Expand(const std::string& text, SfxRecipe* recipe, std::string* error) {
    CRecipeParser parser;
    if (!parser.ParseText(text, "song.sfx", ".", recipe, error)) {
        return false;
    }
    CSequencer sequencer;
    return sequencer.Expand(recipe, error);
}

// One expanded note as the tests compare it: the frequency is turned back into a whole MIDI
// number, so expected pitches can be written as note numbers.
struct Heard {
    double start;
    double duration;
    int midi;
    float velocity;
};

std::vector<Heard> Notes(const SfxRecipe& recipe) {
    std::vector<Heard> heard;
    for (const SfxNote& note : recipe.notes) {
        // Inverts equal temperament with A4 = 69 = 440 Hz. For example, 261.63 Hz gives 69 + 12 *
        // log2(0.5946) = 69 - 9 = 60. lround absorbs the float error in the stored frequency.
        int midi = static_cast<int>(std::lround(69.0 + 12.0 * std::log2(note.frequency / 440.0)));
        heard.push_back({note.start, note.duration, midi, note.velocity});
    }
    // Sorting by start and then by pitch lets the expected lists be written in time order, with
    // chord tones from low to high, whatever order the sequencer emits them in.
    std::sort(heard.begin(), heard.end(),
              [](const Heard& a, const Heard& b) { return a.start != b.start ? a.start < b.start : a.midi < b.midi; });
    return heard;
}

void ExpectNotes(const SfxRecipe& recipe, const std::vector<Heard>& expected) {
    std::vector<Heard> heard = Notes(recipe);
    // A hard assert on the count, so the index loop below never reads past the end of expected.
    ASSERT_EQ(heard.size(), expected.size());
    for (size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE("note " + std::to_string(i));
        // Times are doubles and match to 1e-9; velocity is a float, hence the looser 1e-6.
        EXPECT_NEAR(heard[i].start, expected[i].start, 1e-9);
        EXPECT_NEAR(heard[i].duration, expected[i].duration, 1e-9);
        EXPECT_EQ(heard[i].midi, expected[i].midi);
        EXPECT_NEAR(heard[i].velocity, expected[i].velocity, 1e-6);
    }
}

} // namespace

// Am:3 plus C:5 fills the 8 beats of two 4-beat bars. With one step per beat at 0.5 s, Am gives
// degree 1 at 0.0 (A4 = 69), a rest, then degree 10 at 1.0 (69 + 15 = 84). C starts at 1.5 s with
// degree 1 again, not with the pattern's next step, and its five steps wrap the pattern once.
TEST(CSequencer, ArpRestartsOnEveryChord) {
    SfxRecipe recipe;
    std::string error;
    ASSERT_TRUE(
        Expand(HEAD + "chords Am:3 C:5\npart arp i octave=4 pattern=1,.,10 step=1 len=0.5 vel=0.5\n", &recipe, &error))
        << error;
    // Am from beat 0: A4, rest, C6; C from beat 3: C4, rest, E5, C4, rest.
    ExpectNotes(recipe, {{0.0, 0.25, 69, 0.5f},
                         {1.0, 0.25, 84, 0.5f},
                         {1.5, 0.25, 60, 0.5f},
                         {2.5, 0.25, 76, 0.5f},
                         {3.0, 0.25, 60, 0.5f}});
}

// With octave 3, G sits on 55: _1 drops an octave to 43, 5 gives 62 and 10 gives 71; E gives 40,
// 59 and 67. Em starts at beat 2 (1.0 s) and is cut at the end of bar 1 (2.0 s). D lies in bar 2
// only, so it adds no notes.
TEST(CSequencer, PadHoldsEachChordWithinItsBars) {
    SfxRecipe recipe;
    std::string error;
    ASSERT_TRUE(
        Expand(HEAD + "chords G:2 Em:4 D:2\npart pad i octave=3 voicing=_1,5,10 from=1 to=1 vel=1\n", &recipe, &error))
        << error;
    // Bar 1 is beats 0..4: all of G and the first half of Em.
    ExpectNotes(recipe, {{0.0, 1.0, 43, 1.0f},
                         {0.0, 1.0, 62, 1.0f},
                         {0.0, 1.0, 71, 1.0f},
                         {1.0, 1.0, 40, 1.0f},
                         {1.0, 1.0, 59, 1.0f},
                         {1.0, 1.0, 67, 1.0f}});
}

// The melody starts at bar 2, that is beat 4 = 2.0 s. E5 lasts 1 beat (0.5 s), the half-beat rest
// moves the chord to 2.75 s, and C5+G5 lasts 2.5 beats = 1.25 s, which fills the bar. The rhythm
// takes a character every 2 beats (1.0 s): the '.' at 2.0 s is silent. X keeps vel 0.5, while o
// and x come out at 0.2 and 0.35.
TEST(CSequencer, MelodyAndRhythm) {
    SfxRecipe recipe;
    std::string error;
    ASSERT_TRUE(Expand(HEAD + "part melody i from=2 vel=0.8 len=1\n  E5:1 r:0.5 C5+G5:2.5 |\nend\n"
                              "part rhythm i step=2 pitch=C2 vel=0.5\n  Xo.x\nend\n",
                       &recipe, &error))
        << error;
    ExpectNotes(recipe, {{0.0, 0.125, 36, 0.5f}, // X
                         {1.0, 0.125, 36, 0.2f}, // o
                         {2.0, 0.5, 76, 0.8f},   // the melody from bar 2
                         {2.75, 1.25, 72, 0.8f},
                         {2.75, 1.25, 79, 0.8f},
                         {3.0, 0.125, 36, 0.35f}}); // x, after the rest
}

// The loop here is 2 bars of meter 4 = 8 beats. Chords of 7 or 9 beats are refused, and so is a
// melody that starts at bar 2 and needs 5 beats. Each message must name the file with a location.
TEST(CSequencer, RefusesWhatDoesNotFitTheLoop) {
    struct Case {
        const char* body;
        const char* reason;
    } cases[] = {
        {"chords Am:4 F:3\npart pad i\n", "the chords last 7"},
        {"chords Am:4 F:5\npart arp i pattern=1\n", "the chords last 9"},
        {"part melody i from=2\n  A4:4 | B4:1\nend\n", "runs past bar 2"},
    };
    for (const Case& c : cases) {
        SfxRecipe recipe;
        std::string error;
        EXPECT_FALSE(Expand(HEAD + c.body, &recipe, &error)) << c.body;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find("song.sfx:"), std::string::npos) << error;
    }
}

// Expands the same text twice. The 50 notes must fall in [1, 3) with velocities in 0.2..0.6 and
// only C5 (72) or E5 (76), and both runs must match note for note.
TEST(CSequencer, ScatterStaysInsideItsRangeAndRepeatsWithItsSeed) {
    const std::string text = "output loop=yes\nlength 4\nseed 5\ninstrument i\n  osc sine\nend\n"
                             "scatter i count=50 pitches=C5,E5 dur=0.1 vel=0.2..0.6 from=1 to=3\n";
    SfxRecipe first;
    SfxRecipe second;
    std::string error;
    ASSERT_TRUE(Expand(text, &first, &error)) << error;
    ASSERT_TRUE(Expand(text, &second, &error)) << error;
    ASSERT_EQ(first.notes.size(), 50u);
    for (size_t i = 0; i < first.notes.size(); ++i) {
        const SfxNote& note = first.notes[i];
        EXPECT_GE(note.start, 1.0);
        EXPECT_LT(note.start, 3.0);
        EXPECT_GE(note.velocity, 0.2f);
        EXPECT_LE(note.velocity, 0.6f);
        EXPECT_TRUE(std::fabs(note.frequency - MidiToHz(72)) < 0.01f ||
                    std::fabs(note.frequency - MidiToHz(76)) < 0.01f);
        EXPECT_EQ(note.start, second.notes[i].start);
        EXPECT_EQ(note.seed, second.notes[i].seed);
    }
}

TEST(CSequencer, OneShotNoteAfterTheEndIsRefused) {
    SfxRecipe recipe;
    std::string error;
    EXPECT_FALSE(Expand("length 1\ninstrument i\n  osc sine\nend\nnote 1.2 A4 0.1 i\n", &recipe, &error));
    EXPECT_NE(error.find("song.sfx:5:"), std::string::npos) << error;
}
