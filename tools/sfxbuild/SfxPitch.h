// Pitch names, chord symbols and chord degrees for the sound recipes, so that melodies, bass lines and
// arpeggios are written the way a musician reads them ("F#4", "Bbmaj7", degree 5) and always land on
// tuned, consonant notes.
#pragma once

#include <string>
#include <vector>

// "C4" (MIDI 60), "A4" (69, 440 Hz), "F#3", "Bb5", "Cb4"; octaves -1..9. False for anything else.
bool ParsePitch(const std::string& text, int* midi);

// A chord symbol: root C..B with an optional # or b, then one of "", "m", "7", "maj7", "m7", "sus2",
// "sus4", "add9", "madd9", "6", "m6", "dim". Gives the root pitch class 0..11 and the intervals in
// semitones from the root, in rising order. False for an unknown symbol.
bool ParseChord(const std::string& text, int* root, std::vector<int>* intervals);

// The semitone offset from the chord's root of a chord degree: 1 root, 3 third (or the suspended
// tone), 5 fifth, 7 seventh (the octave when the chord has none), 2 and 9 the ninth, 4 the fourth, 6 the
// sixth; 8 to 14 the same an octave up, 15 and above two octaves up. Every leading '_' of the text
// takes it an octave down. Parsed by ParseDegree.
int DegreeOffset(const std::vector<int>& intervals, int degree);

// A degree as written in a voicing or pattern: digits with optional leading '_' (octaves down);
// "." is a rest (0). The value is degree - 100 * octaves down, so DegreeOffset reads both back.
bool ParseDegree(const std::string& text, int* degree);

// Frequency in Hz of a (possibly fractional) MIDI note number, A4 = 440 Hz.
float MidiToHz(float midi);
