// The sound builder's picture of one recipe: how the file is written out, the instruments, the timed
// notes, and for music the tempo, the chord progression and the parts that the sequencer turns into
// notes. CRecipeParser fills it from the text in content/sfx/, CSequencer adds the notes of the parts
// and scatters, CRenderer turns it into samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class EWave { SINE, TRIANGLE, SAW, NOISE };
enum class EFilterType { LOWPASS, HIGHPASS, BANDPASS };
enum class ELfoTarget { AMP, PITCH, CUTOFF };
enum class EPartKind { PAD, ARP, MELODY, RHYTHM };

// One oscillator of a synthesised instrument. Its frequency is the note's times ratio (detuned in cents), or a
// fixed hz when hz > 0. decay > 0 adds its own exponential fade (seconds to fall to about 1/150), so
// the upper partials of a bell die before the body.
struct SfxOscillator {
    EWave wave = EWave::SINE;
    float ratio = 1.0f;
    float hz = 0.0f;
    float detune = 0.0f;
    float gain = 1.0f;
    float decay = 0.0f;
};

// Attack, decay and release in seconds, sustain as a level 0..1.
struct SfxEnvelope {
    float attack = 0.005f;
    float decay = 0.2f;
    float sustain = 1.0f;
    float release = 0.2f;
};

// The pitch starts `from` semitones away from the note and eases to `to` within `time` seconds.
struct SfxGlide {
    float from = 0.0f;
    float to = 0.0f;
    float time = 0.0f;
};

// A filter on the instrument's sum. The cutoff (Hz, plus keytrack x the note's frequency) moves to
// `cutoffEnd` within `time` seconds when cutoffEnd > 0.
struct SfxFilter {
    EFilterType type = EFilterType::LOWPASS;
    float cutoff = 1000.0f;
    float cutoffEnd = 0.0f;
    float time = 0.0f;
    float q = 0.707f;
    float keytrack = 0.0f;
};

// A slow sine wobble: amp depth 0..1 (the level dips by up to depth), pitch depth in cents, cutoff
// depth in octaves. rate in Hz.
struct SfxLfo {
    ELfoTarget target = ELfoTarget::AMP;
    float rate = 1.0f;
    float depth = 0.0f;
};

// A synthesised instrument is built from oscillators; a sampled one plays a General MIDI program (or one
// key of the drum kit) from the soundfont through FluidSynth, with the soundfont's own reverb and chorus.
struct SfxInstrument {
    std::string name;
    int program = -1;        // General MIDI program 0..127, or -1
    int drumKey = -1;        // key of the General MIDI drum kit every note plays, or -1
    float chorusSend = 0.0f; // sampled: share sent to the chorus
    std::vector<SfxOscillator> oscillators;
    SfxEnvelope envelope;
    SfxGlide glide;
    std::vector<SfxFilter> filters;
    std::vector<SfxLfo> lfos;
    float gain = 1.0f;
    float pan = 0.0f;        // -1 left .. +1 right
    float reverbSend = 0.0f; // share of the voice sent to the reverb
    float echoSend = 0.0f;   // share of the voice sent to the echo

    bool IsSampled() const { return program >= 0 || drumKey >= 0; }
};

// One sounding note. Times in seconds from the start of the sound. A drone lasts the whole loop at a
// constant level, with its frequencies rounded to whole cycles per loop.
struct SfxNote {
    double start = 0.0;
    double duration = 0.0;
    float frequency = 440.0f;
    float velocity = 1.0f;
    float pan = 0.0f;
    bool hasPan = false; // false: the instrument's pan
    bool drone = false;
    int instrument = 0;
    std::uint32_t seed = 0;
    int line = 0; // recipe line, for messages
};

// Notes strewn at seeded random times over [from, to) seconds (to 0: the end of the sound).
struct SfxScatter {
    int instrument = 0;
    int count = 0;
    std::vector<int> pitches; // MIDI note numbers, drawn at random
    float duration = 0.1f;
    float velMin = 1.0f, velMax = 1.0f;
    float panMin = 0.0f, panMax = 0.0f;
    double from = 0.0, to = 0.0;
    int line = 0;
};

struct SfxOutputFormat {
    int rate = 44100;
    int channels = 1;
    float quality = 0.3f; // Vorbis VBR quality -0.1..1
    float peakDb = -3.0f; // the finished sound is scaled so that its peak sits here
    bool loop = false;    // the end joins the start: tails wrap round, effects run periodic
};

struct SfxReverbSettings {
    bool enabled = false;
    float size = 0.7f; // 0..1: longer tail
    float damp = 0.5f; // 0..1: darker tail
    float gain = 1.0f; // level of the returned tail
};

struct SfxEchoSettings {
    bool enabled = false;
    double time = 0.3;  // seconds between repeats (beats are converted once the tempo is known)
    double beats = 0.0; // > 0: the time is given in beats
    float feedback = 0.35f;
    float gain = 1.0f;
};

// A chord of the progression: root pitch class 0..11 (C = 0), intervals in semitones from the root.
struct SfxChord {
    std::string symbol;
    int root = 0;
    std::vector<int> intervals;
    double beats = 4.0;
};

// One step of a written melody, beats from the part's start; no pitches means a rest.
struct SfxMelodyStep {
    double beat = 0.0;
    double beats = 1.0;
    std::vector<int> pitches;
};

// A part of a music recipe: pads hold each chord, arps walk a pattern of chord degrees (bass lines are
// arps too), melodies play written notes, rhythms play a hit pattern on one pitch.
struct SfxPart {
    EPartKind kind = EPartKind::PAD;
    int instrument = 0;
    int fromBar = 1;
    int toBar = 0; // 0: the last bar
    float velocity = 0.7f;
    float human = 0.0f; // seeded velocity spread, 0..1
    float pan = 0.0f;
    bool hasPan = false;
    int octave = 4;
    std::vector<int> degrees; // chord degrees (1 root, 3 third, 5 fifth, 7 seventh, 8 octave...); 0 = rest
    double step = 1.0;        // beats between arp or rhythm steps
    double length = 1.0;      // arp: note length in beats; pad and melody: share of the written length
    std::vector<SfxMelodyStep> melody;
    std::string hits; // rhythm: one character per step: X strong, x normal, o soft, . rest
    int pitch = 60;   // rhythm: the MIDI note every hit plays
    int line = 0;
};

struct SfxRecipe {
    std::string name; // file name, for messages
    SfxOutputFormat output;
    std::uint32_t seed = 1;
    double length = 0.0; // seconds; music takes its length from tempo, meter and bars
    double tempo = 0.0;  // beats per minute; 0: not a music recipe
    int meter = 4;
    int bars = 0;
    SfxReverbSettings reverb;
    SfxEchoSettings echo;
    std::vector<SfxInstrument> instruments;
    std::vector<SfxNote> notes;
    std::vector<SfxScatter> scatters;
    std::vector<SfxChord> chords;
    std::vector<SfxPart> parts;

    bool IsMusic() const { return tempo > 0.0; }
    double SecondsPerBeat() const { return tempo > 0.0 ? 60.0 / tempo : 0.0; }
    // The length of the finished sound in seconds.
    double TotalSeconds() const { return IsMusic() ? bars * meter * SecondsPerBeat() : length; }
};
