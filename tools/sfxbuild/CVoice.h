// One sounding note of a synthesised instrument: its oscillators, envelope, pitch glide,
// wobbles and filters, rendered as a mono signal that the renderer pans and mixes. Drones are voices
// that fill a whole loop and repeat exactly after it, so ambience beds loop without a seam.
#pragma once

#include <vector>

#include "tools/sfxbuild/CBiquad.h"
#include "tools/sfxbuild/CSynthRandom.h"
#include "tools/sfxbuild/SfxRecipe.h"

class CVoice {
public:
    // Prepares the note. loopSamples is the loop's length in samples: a drone lasts exactly that long,
    // with every frequency rounded to whole cycles per loop. The voice keeps references to neither.
    CVoice(const SfxInstrument& instrument, const SfxNote& note, int rate, int loopSamples);

    // Samples the voice lasts, release included (a drone: the loop length).
    int GetLength() const { return m_length; }

    // Renders GetLength() samples into *out (resized). Call once.
    void Render(std::vector<float>* out);

private:
    struct Oscillator {
        SfxOscillator def;
        double frequency = 0.0;        // Hz before glide and wobble
        double phase = 0.0;            // 0..1
        std::vector<float> noiseTable; // a drone's noise, one loop long
    };

    float Envelope(double t) const;
    float EnvelopeHeld(double t) const;
    // Adds count samples of one oscillator, scaled by a gain moving from gainStart towards gainEnd over
    // a control block, to acc. first is the sample index of the block from the note's start.
    void AddOscBlock(Oscillator& osc, double increment, long long first, int count, float gainStart, float gainEnd,
                     float* acc);

    SfxInstrument m_instrument;
    SfxNote m_note;
    int m_rate = 44100;
    int m_length = 0;
    int m_warmup = 0; // drone samples run before the kept loop, so filters reach their steady state
    std::vector<Oscillator> m_oscillators;
    std::vector<CBiquad> m_filters;
    std::vector<double> m_lfoRates;
    CSynthRandom m_random;
};
