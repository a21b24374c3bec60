// Pitch names, chord symbols and chord degrees of the sound recipes: the tuning every melody, bass
// line and arpeggio of the game's music rests on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/sfxbuild/SfxPitch.h"

// Octaves follow the MIDI numbering where C4 = 60, so C-1 = 0 and G9 = 127 are the two ends. Cb4 =
// 59 and B#3 = 60 show that accidentals carry across the octave boundary.
TEST(SfxPitch, NoteNames) {
    struct Case {
        const char* text;
        int midi;
    } cases[] = {{"C4", 60},  {"A4", 69}, {"F#3", 54}, {"Bb5", 82}, {"Cb4", 59},
                 {"B#3", 60}, {"C-1", 0}, {"G9", 127}, {"E6", 88},  {"D2", 38}};
    for (const Case& c : cases) {
        int midi = -1;
        EXPECT_TRUE(ParsePitch(c.text, &midi)) << c.text;
        EXPECT_EQ(midi, c.midi) << c.text;
    }
}

// The rejected texts include lower-case letters, a missing or spaced octave, trailing text, and
// pitches outside 0..127 such as C10 (132), Cb-1 (-1) and G#9 (128).
TEST(SfxPitch, RejectsWhatIsNoNote) {
    for (const char* text : {"", "H4", "C", "c4", "A#", "C10", "Cb-1", "G#9", "E4x", "4", "C#-2", "A 4"}) {
        int midi = 0;
        EXPECT_FALSE(ParsePitch(text, &midi)) << text;
    }
}

// An octave down halves the frequency (57 gives 220 Hz), and C4 is nine semitones below A4: 440 *
// 2^(-9/12) ≈ 261.6256.
TEST(SfxPitch, ConcertPitch) {
    EXPECT_FLOAT_EQ(MidiToHz(69.0f), 440.0f);
    EXPECT_NEAR(MidiToHz(57.0f), 220.0f, 1e-3f);
    EXPECT_NEAR(MidiToHz(60.0f), 261.6256f, 1e-3f);
}

// The root is a pitch class 0..11, so Cb wraps to 11. Intervals are semitones above the root;
// Gadd9 adds 14, an octave above the second.
TEST(SfxPitch, ChordSymbols) {
    struct Case {
        const char* text;
        int root;
        std::vector<int> intervals;
    } cases[] = {
        {"C", 0, {0, 4, 7}},         {"Dm", 2, {0, 3, 7}},        {"Bb", 10, {0, 4, 7}},   {"F#m7", 6, {0, 3, 7, 10}},
        {"G7", 7, {0, 4, 7, 10}},    {"Cmaj7", 0, {0, 4, 7, 11}}, {"Esus4", 4, {0, 5, 7}}, {"Asus2", 9, {0, 2, 7}},
        {"Gadd9", 7, {0, 4, 7, 14}}, {"Cb", 11, {0, 4, 7}},       {"Bdim", 11, {0, 3, 6}},
    };
    for (const Case& c : cases) {
        int root = -1;
        std::vector<int> intervals;
        EXPECT_TRUE(ParseChord(c.text, &root, &intervals)) << c.text;
        EXPECT_EQ(root, c.root) << c.text;
        EXPECT_EQ(intervals, c.intervals) << c.text;
    }
    // Refused: long forms such as Dmin, an upper-case M, sus without 2 or 4, and altered
    // extensions such as A7b9.
    for (const char* text : {"", "H", "Dmin", "m", "C#M", "Gsus", "A7b9"}) {
        int root = 0;
        std::vector<int> intervals;
        EXPECT_FALSE(ParseChord(text, &root, &intervals)) << text;
    }
}

// Degrees count chord tones: 1, 3 and 5 of Am give 0, 3 and 7, and +7 in the degree number adds an
// octave (8 gives 12, 10 gives 15). Each leading underscore drops an octave: _5 = 7 - 12. A
// dominant chord's own seventh gives 10, a minor triad's 7 gives 12, and sus4 answers 3 with its
// fourth, 5.
TEST(SfxPitch, DegreesLandOnChordTones) {
    const std::vector<int> minor = {0, 3, 7};
    const std::vector<int> dominant = {0, 4, 7, 10};
    const std::vector<int> suspended = {0, 5, 7};
    struct Case {
        const char* degree;
        // A reference to the chord vectors declared above, which outlive the cases array.
        const std::vector<int>& chord;
        int offset;
    } cases[] = {
        {"1", minor, 0},      {"3", minor, 3},     {"5", minor, 7},   {"8", minor, 12},
        {"10", minor, 15},    {"12", minor, 19},   {"15", minor, 24}, {"_5", minor, -5},
        {"__1", minor, -24},  {"9", minor, 14},    {"7", minor, 12},  {"7", dominant, 10},
        {"14", dominant, 22}, {"3", suspended, 5}, {"6", minor, 9},   {"4", dominant, 5},
    };
    for (const Case& c : cases) {
        int degree = 0;
        ASSERT_TRUE(ParseDegree(c.degree, &degree)) << c.degree;
        EXPECT_EQ(DegreeOffset(c.chord, degree), c.offset) << c.degree;
    }
}

// "." parses as degree 0, a rest, which is why "0" itself is refused. The other failures are a
// bare or trailing underscore, a sign, a fraction, a letter and 23.
TEST(SfxPitch, DegreeText) {
    int degree = -1;
    EXPECT_TRUE(ParseDegree(".", &degree));
    EXPECT_EQ(degree, 0) << "a rest";
    for (const char* text : {"", "0", "_", "23", "1.5", "x", "5_", "-5"}) {
        EXPECT_FALSE(ParseDegree(text, &degree)) << text;
    }
}
