// Pitch names, chord symbols and chord degrees for the sound recipes.
#include "tools/sfxbuild/SfxPitch.h"

#include <cctype>
#include <cmath>

namespace {

constexpr int OCTAVE = 12;
// Each leading '_' subtracts this from a degree; because ParseDegree allows only 1..22,
// octave-down values never collide with plain degrees.
constexpr int DEGREE_OCTAVE_DOWN = 100;
constexpr float A4_HZ = 440.0f;
constexpr int A4_MIDI = 69;

// Pitch class of a note letter, -1 for anything else.
int LetterClass(char letter) {
    switch (letter) {
    case 'C':
        return 0;
    case 'D':
        return 2;
    case 'E':
        return 4;
    case 'F':
        return 5;
    case 'G':
        return 7;
    case 'A':
        return 9;
    case 'B':
        return 11;
    default:
        return -1;
    }
}

// Reads a root letter with an optional accidental from text at *pos (Cb gives -1, B# 12); false when
// there is none.
bool ReadRoot(const std::string& text, size_t* pos, int* pitchClass) {
    if (*pos >= text.size() || LetterClass(text[*pos]) < 0) {
        return false;
    }
    *pitchClass = LetterClass(text[*pos]);
    ++*pos;
    // The accidental may push the class outside 0..11: ParsePitch keeps that value in the MIDI
    // sum, while ParseChord wraps it.
    if (*pos < text.size() && text[*pos] == '#') {
        ++*pitchClass;
        ++*pos;
    } else if (*pos < text.size() && text[*pos] == 'b') {
        --*pitchClass;
        ++*pos;
    }
    return true;
}

struct ChordQuality {
    const char* suffix;
    std::vector<int> intervals;
};

const std::vector<ChordQuality>& Qualities() {
    // The whole remainder after the root must match a suffix exactly, so "Cm7" is m7 and "Cmaj" is
    // rejected.
    static const std::vector<ChordQuality> s_qualities = {
        {"", {0, 4, 7}},          {"m", {0, 3, 7}},    {"7", {0, 4, 7, 10}}, {"maj7", {0, 4, 7, 11}},
        {"m7", {0, 3, 7, 10}},    {"sus2", {0, 2, 7}}, {"sus4", {0, 5, 7}},  {"add9", {0, 4, 7, 14}},
        {"madd9", {0, 3, 7, 14}}, {"6", {0, 4, 7, 9}}, {"m6", {0, 3, 7, 9}}, {"dim", {0, 3, 6}},
    };
    return s_qualities;
}

} // namespace

bool ParsePitch(const std::string& text, int* midi) {
    size_t pos = 0;
    int pitchClass = 0;
    if (!ReadRoot(text, &pos, &pitchClass) || pos >= text.size()) {
        return false;
    }
    bool negative = false;
    if (text[pos] == '-') {
        negative = true;
        ++pos;
    }
    // Exactly one digit must end the text, and '-' is allowed only for octave -1.
    if (pos + 1 != text.size() || !std::isdigit(static_cast<unsigned char>(text[pos]))) {
        return false;
    }
    int octave = text[pos] - '0';
    if (negative) {
        if (octave != 1) {
            return false;
        }
        octave = -1;
    }
    *midi = (octave + 1) * OCTAVE + pitchClass;
    return *midi >= 0 && *midi <= 127;
}

bool ParseChord(const std::string& text, int* root, std::vector<int>* intervals) {
    size_t pos = 0;
    int pitchClass = 0;
    if (!ReadRoot(text, &pos, &pitchClass)) {
        return false;
    }
    std::string suffix = text.substr(pos);
    for (const ChordQuality& quality : Qualities()) {
        if (suffix == quality.suffix) {
            *root = (pitchClass + OCTAVE) % OCTAVE;
            *intervals = quality.intervals;
            return true;
        }
    }
    return false;
}

int DegreeOffset(const std::vector<int>& intervals, int degree) {
    int down = 0;
    // This undoes ParseDegree's encoding: -95, written "_5", becomes degree 5 one octave down.
    while (degree < 0) {
        degree += DEGREE_OCTAVE_DOWN;
        ++down;
    }
    // A rest (0) gives 0.
    if (degree <= 0) {
        return -OCTAVE * down;
    }
    // Degree 10 gives octaves 1 and base 3, so the third plus 12; degree 9 gives 2 + 12 = 14.
    int octaves = (degree - 1) / 7;
    int base = (degree - 1) % 7 + 1;
    int offset = 0;
    switch (base) {
    case 1:
        offset = 0;
        break;
    case 2:
        offset = 2;
        break;
    case 3:
        offset = intervals.size() > 1 ? intervals[1] : 4;
        break;
    case 4:
        offset = 5;
        break;
    case 5:
        offset = intervals.size() > 2 ? intervals[2] : 7;
        break;
    case 6:
        offset = 9;
        break;
    default:
        // A seventh only when the chord has one; a triad answers with its octave.
        offset = OCTAVE;
        // 7 and m7 give 10, maj7 gives 11, and 6 and m6 give their sixth, 9; add9's 14 is out of
        // range, so it falls back to the octave.
        if (intervals.size() > 3 && intervals[3] >= 9 && intervals[3] <= 11) {
            offset = intervals[3];
        }
        break;
    }
    return offset + OCTAVE * (octaves - down);
}

bool ParseDegree(const std::string& text, int* degree) {
    if (text == ".") {
        *degree = 0;
        return true;
    }
    size_t pos = 0;
    int down = 0;
    while (pos < text.size() && text[pos] == '_') {
        ++down;
        ++pos;
    }
    // One or two digits must follow the underscores.
    if (pos >= text.size() || text.size() - pos > 2) {
        return false;
    }
    int value = 0;
    for (; pos < text.size(); ++pos) {
        if (!std::isdigit(static_cast<unsigned char>(text[pos]))) {
            return false;
        }
        value = value * 10 + (text[pos] - '0');
    }
    if (value < 1 || value > 22) {
        return false;
    }
    *degree = value - DEGREE_OCTAVE_DOWN * down;
    return true;
}

float MidiToHz(float midi) {
    // MIDI 60 gives 440 * 2^(-9/12), about 261.63 Hz.
    return A4_HZ * std::pow(2.0f, (midi - A4_MIDI) / 12.0f);
}
