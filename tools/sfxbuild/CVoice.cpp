// One sounding note of an instrument.
#include "tools/sfxbuild/CVoice.h"

#include <algorithm>
#include <cmath>

namespace {

// Envelope, glide, LFOs, oscillator decays and filter coefficients are computed once per block of
// this many samples; within a block, gains are interpolated linearly, and Render's acc holds
// exactly one block.
constexpr int CONTROL_BLOCK = 16;    // samples between updates of envelope, pitch and cutoff
constexpr float MIN_ATTACK = 0.001f; // seconds: no voice starts or stops with a step
constexpr float MIN_RELEASE = 0.005f;
// Fall maps x through exp(-5x), while oscillator decays use exp(-5 t / decay) without rescaling,
// so those reach about 0.0067 rather than 0 at t = decay.
constexpr double FALL_CURVE = 5.0; // steepness of decays and releases
constexpr double TWO_PI = 6.283185307179586;
constexpr int SINE_TABLE_SIZE = 4096;
// At 44100 Hz this is 22050 samples rendered ahead of sample 0 and then discarded.
constexpr double DRONE_WARMUP_SECONDS = 0.5;
// The cap also keeps Advance correct, since it subtracts 1 at most once per step.
constexpr double MAX_INCREMENT = 0.49; // cycles per sample: keeps every wave below the Nyquist limit

// 1 at x <= 0 falling along an exponential to exactly 0 at x >= 1.
double Fall(double x) {
    if (x <= 0.0) {
        return 1.0;
    }
    if (x >= 1.0) {
        return 0.0;
    }
    // Subtracting e^-5 (about 0.0067) and rescaling pins the ends: Fall(0) = 1 and Fall(1) = 0
    // exactly, and Fall(0.5) is about (0.0821 - 0.0067) / 0.9933 = 0.0759.
    static const double s_floor = std::exp(-FALL_CURVE);
    return (std::exp(-FALL_CURVE * x) - s_floor) / (1.0 - s_floor);
}

const std::vector<float>& SineTable() {
    static const std::vector<float> s_table = [] {
        // The extra entry, sin(2*pi) at index 4096, lets Sine read index + 1 after masking to 4095
        // without wrapping.
        std::vector<float> table(SINE_TABLE_SIZE + 1);
        for (int i = 0; i <= SINE_TABLE_SIZE; ++i) {
            table[i] = static_cast<float>(std::sin(TWO_PI * i / SINE_TABLE_SIZE));
        }
        return table;
    }();
    return s_table;
}

float Sine(double phase) {
    const std::vector<float>& table = SineTable();
    double position = phase * SINE_TABLE_SIZE;
    int index = static_cast<int>(position);
    float frac = static_cast<float>(position - index);
    // The mask wraps into 0..4095 only because the size is a power of two, and frac was taken
    // before it: phase 1.25 gives position 5120 and index 1024, the quarter-cycle peak.
    index &= SINE_TABLE_SIZE - 1;
    return table[index] + (table[index + 1] - table[index]) * frac;
}

// Softens the jump of a saw's edge over one sample on each side, so bright waves do not alias.
float PolyBlep(double t, double dt) {
    // Just after the wrap, with dt = 0.01 and t = 0.005, t / dt = 0.5 gives -0.25, which
    // AddOscBlock subtracts from the naive saw.
    if (t < dt) {
        t /= dt;
        return static_cast<float>(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return static_cast<float>(t * t + t + t + 1.0);
    }
    return 0.0f;
}

// The frequency nearest hz that fits a whole number of cycles (at least one) into the loop.
double RoundToLoop(double hz, double loopSeconds) {
    // A 441.3 Hz tone in a 2 s loop makes 882.6 cycles, rounded to 883, giving 441.5 Hz; a 0.1 Hz
    // LFO rounds to 0 cycles and is lifted to 1, giving 0.5 Hz.
    double cycles = std::max(1.0, std::round(hz * loopSeconds));
    return cycles / loopSeconds;
}

// One step of a phase in 0..1 by an increment below 1.
double Advance(double phase, double increment) {
    phase += increment;
    return phase >= 1.0 ? phase - 1.0 : phase;
}

} // namespace

// Seeding m_random from note.seed makes each note's saw phases and noise come out the same at
// every build.
CVoice::CVoice(const SfxInstrument& instrument, const SfxNote& note, int rate, int loopSamples)
    : m_instrument(instrument), m_note(note), m_rate(rate), m_random(note.seed) {
    const SfxEnvelope& env = m_instrument.envelope;
    const double loopSeconds = static_cast<double>(loopSamples) / rate;
    if (m_note.drone) {
        // A drone keeps exactly one loop of samples, and Render runs m_warmup further samples
        // ahead of it.
        m_length = loopSamples;
        m_warmup = static_cast<int>(DRONE_WARMUP_SECONDS * rate);
    } else {
        double attack = std::max(env.attack, MIN_ATTACK);
        double release = std::max(env.release, MIN_RELEASE);
        double seconds = m_note.duration + release;
        // With zero sustain the held envelope is already 0 at attack + decay, so the release tail
        // is dropped: attack 0.01, decay 0.2 and duration 1.0 keep 0.21 s.
        if (env.sustain <= 0.0f && attack + env.decay < m_note.duration) {
            seconds = attack + env.decay; // silent before the note is let go
        }
        // Rounding up plus one sample: 0.21 s at 44100 Hz is 9261 samples, so the voice is 9262
        // long.
        m_length = static_cast<int>(std::ceil(seconds * rate)) + 1;
    }

    for (const SfxOscillator& def : m_instrument.oscillators) {
        Oscillator osc;
        osc.def = def;
        // A fixed hz overrides the note's pitch; otherwise the oscillator follows the note by
        // ratio.
        osc.frequency = def.hz > 0.0f ? def.hz : m_note.frequency * def.ratio;
        // Detune is in cents, 1200 to the octave, so +7 multiplies by about 1.004.
        osc.frequency *= std::pow(2.0, def.detune / 1200.0);
        if (m_note.drone) {
            // Rounding comes after detuning, so a detuned drone oscillator still closes the loop
            // on a whole cycle.
            osc.frequency = RoundToLoop(osc.frequency, loopSeconds);
        }
        switch (def.wave) {
        case EWave::SINE:
            osc.phase = 0.0;
            break;
        case EWave::TRIANGLE:
            osc.phase = 0.75;
            break; // rising through zero, in step with a sine
        case EWave::SAW:
            // Each saw starts at a phase drawn from the note's own seed, so it can be reproduced
            // note by note.
            osc.phase = m_random.Unit();
            break;
        case EWave::NOISE:
            if (m_note.drone) {
                // Only drones get a table; other voices draw noise sample by sample from m_random
                // in AddOscBlock.
                osc.noiseTable.resize(static_cast<size_t>(loopSamples));
                for (float& value : osc.noiseTable) {
                    value = m_random.Bipolar();
                }
            }
            break;
        }
        m_oscillators.push_back(std::move(osc));
    }
    // One filter state per instrument filter, matched by index in Render.
    m_filters.resize(m_instrument.filters.size());
    for (const SfxLfo& lfo : m_instrument.lfos) {
        // Drone LFO rates are rounded like oscillator frequencies, so the wobbles also repeat
        // exactly each loop.
        m_lfoRates.push_back(m_note.drone ? RoundToLoop(lfo.rate, loopSeconds) : lfo.rate);
    }
}

float CVoice::EnvelopeHeld(double t) const {
    const SfxEnvelope& env = m_instrument.envelope;
    double attack = std::max(env.attack, MIN_ATTACK);
    // Linear rise from 0 to 1 over the attack, then Fall from 1 toward sustain over the decay:
    // with sustain 0.5 and decay 0.2, 0.1 s into the decay gives 0.5 + 0.5 * 0.0759, about 0.538.
    if (t < attack) {
        return static_cast<float>(std::max(0.0, t / attack));
    }
    if (env.decay <= 0.0f) {
        return env.sustain;
    }
    return static_cast<float>(env.sustain + (1.0 - env.sustain) * Fall((t - attack) / env.decay));
}

float CVoice::Envelope(double t) const {
    if (t < m_note.duration) {
        return EnvelopeHeld(t);
    }
    double release = std::max(m_instrument.envelope.release, MIN_RELEASE);
    // The release starts from whatever level the note held when let go, so a note shorter than its
    // attack releases from part-way up; it falls to exactly 0 after release seconds.
    return static_cast<float>(EnvelopeHeld(m_note.duration) * Fall((t - m_note.duration) / release));
}

void CVoice::AddOscBlock(Oscillator& osc, double increment, long long first, int count, float gainStart, float gainEnd,
                         float* acc) {
    // The step divides by the full block size, not count, so a short final block follows the same
    // slope and stops short of gainEnd.
    const float gainStep = (gainEnd - gainStart) / CONTROL_BLOCK;
    float gain = gainStart;
    // The phase is stepped on a local copy and written back at the end, so the next block
    // continues the same waveform.
    double phase = osc.phase;
    switch (osc.def.wave) {
    case EWave::SINE:
        for (int i = 0; i < count; ++i, gain += gainStep) {
            acc[i] += gain * Sine(phase);
            phase = Advance(phase, increment);
        }
        break;
    case EWave::TRIANGLE:
        for (int i = 0; i < count; ++i, gain += gainStep) {
            acc[i] += gain * static_cast<float>(4.0 * std::fabs(phase - 0.5) - 1.0);
            phase = Advance(phase, increment);
        }
        break;
    case EWave::SAW:
        for (int i = 0; i < count; ++i, gain += gainStep) {
            // 2 * phase - 1 is the naive saw from -1 to 1, and PolyBlep rounds its edge at the
            // wrap.
            acc[i] += gain * (static_cast<float>(2.0 * phase - 1.0) - PolyBlep(phase, increment));
            phase = Advance(phase, increment);
        }
        break;
    case EWave::NOISE:
        if (!osc.noiseTable.empty()) {
            // A drone's noise repeats every loop, so the loop has no seam.
            const long long size = static_cast<long long>(osc.noiseTable.size());
            // first is negative during a drone's warmup, and the double modulo still lands in
            // range: first = -16 with size 88200 gives 88184, so sample 0 reads table[0].
            long long index = ((first % size) + size) % size;
            for (int i = 0; i < count; ++i, gain += gainStep) {
                acc[i] += gain * osc.noiseTable[static_cast<size_t>(index)];
                index = index + 1 == size ? 0 : index + 1;
            }
        } else {
            for (int i = 0; i < count; ++i, gain += gainStep) {
                acc[i] += gain * m_random.Bipolar();
            }
        }
        break;
    }
    osc.phase = phase;
}

void CVoice::Render(std::vector<float>* out) {
    out->assign(static_cast<size_t>(m_length), 0.0f);
    const long long total = static_cast<long long>(m_length) + m_warmup;
    const bool drone = m_note.drone;
    const SfxGlide& glide = m_instrument.glide;
    const float level = m_instrument.gain * m_note.velocity;
    // These stay at 1 for drones and for oscillators without decay, so their gain is just
    // def.gain.
    std::vector<float> decayStart(m_oscillators.size(), 1.0f);
    std::vector<float> decayEnd(m_oscillators.size(), 1.0f);

    for (long long block = 0; block < total; block += CONTROL_BLOCK) {
        // first is negative during a drone's warmup: those samples run the oscillators and filters
        // but are never written, as the index < 0 check below shows.
        const long long first = block - m_warmup; // sample index from the note's start
        const double t0 = static_cast<double>(first) / m_rate;
        const double t1 = static_cast<double>(first + CONTROL_BLOCK) / m_rate;
        const double tMid = 0.5 * (t0 + t1);

        // Drones have a flat envelope, so nothing fades at the loop's ends.
        float env0 = drone ? 1.0f : Envelope(t0);
        float env1 = drone ? 1.0f : Envelope(t1);
        float amp0 = 1.0f;
        float amp1 = 1.0f;
        double semitones = 0.0;
        double cutoffOctaves = 0.0;
        if (!drone && glide.time > 0.0f) {
            double x = std::min(1.0, std::max(0.0, tMid / glide.time));
            // This is an ease-out curve: half the glide time covers 0.75 of the way from
            // glide.from to glide.to, in semitones.
            double eased = 1.0 - (1.0 - x) * (1.0 - x);
            semitones += glide.from + (glide.to - glide.from) * eased;
        }
        for (size_t k = 0; k < m_instrument.lfos.size(); ++k) {
            const SfxLfo& lfo = m_instrument.lfos[k];
            double rate = m_lfoRates[k];
            switch (lfo.target) {
            case ELfoTarget::AMP:
                // The factor swings between 1 and 1 - depth, so depth 0.3 gives 0.7 to 1; it is
                // taken at both block ends and interpolated per sample.
                amp0 *= 1.0f - lfo.depth * static_cast<float>(0.5 - 0.5 * std::sin(TWO_PI * rate * t0));
                amp1 *= 1.0f - lfo.depth * static_cast<float>(0.5 - 0.5 * std::sin(TWO_PI * rate * t1));
                break;
            case ELfoTarget::PITCH:
                // Pitch depth is in cents, so 50 swings a quarter tone either way.
                semitones += lfo.depth / 100.0 * std::sin(TWO_PI * rate * tMid);
                break;
            case ELfoTarget::CUTOFF:
                // Cutoff depth is in octaves and is applied to the cutoff as a power of two.
                cutoffOctaves += lfo.depth * std::sin(TWO_PI * rate * tMid);
                break;
            }
        }
        const double pitch = std::pow(2.0, semitones / 12.0);
        for (size_t k = 0; k < m_oscillators.size(); ++k) {
            float decay = m_oscillators[k].def.decay;
            if (!drone && decay > 0.0f) {
                decayStart[k] = static_cast<float>(std::exp(-FALL_CURVE * std::max(0.0, t0) / decay));
                decayEnd[k] = static_cast<float>(std::exp(-FALL_CURVE * std::max(0.0, t1) / decay));
            }
        }
        for (size_t k = 0; k < m_filters.size(); ++k) {
            const SfxFilter& def = m_instrument.filters[k];
            // Key tracking follows the note's pitch after glide and pitch wobble.
            double track = def.keytrack * m_note.frequency * pitch;
            double cutoff = def.cutoff + track;
            if (def.cutoffEnd > 0.0f && !drone) {
                double x = std::min(1.0, std::max(0.0, tMid / def.time));
                // The cutoff sweeps geometrically over def.time: going from 200 Hz to 3200 Hz,
                // halfway gives 800 Hz.
                cutoff = std::exp(std::log(cutoff) + (std::log(def.cutoffEnd + track) - std::log(cutoff)) * x);
            }
            cutoff *= std::pow(2.0, cutoffOctaves);
            // Only the coefficients change each block; each filter's state carries on in
            // m_filters.
            m_filters[k].Set(def.type, static_cast<float>(cutoff), def.q, m_rate);
        }

        // count is smaller than a block only at the very end.
        const int count = static_cast<int>(std::min<long long>(CONTROL_BLOCK, total - block));
        float acc[CONTROL_BLOCK] = {};
        for (size_t k = 0; k < m_oscillators.size(); ++k) {
            Oscillator& osc = m_oscillators[k];
            // Drones ignore glide and pitch wobble, so their rounded frequencies still fit the
            // loop; the clamp keeps every increment under half a cycle.
            double increment = std::min(osc.frequency * (drone ? 1.0 : pitch) / m_rate, MAX_INCREMENT);
            AddOscBlock(osc, increment, first, count, osc.def.gain * decayStart[k], osc.def.gain * decayEnd[k], acc);
        }
        for (int i = 0; i < count; ++i) {
            float sum = acc[i];
            for (CBiquad& filter : m_filters) {
                // Filters run in series, in the instrument's order, on warmup samples too, so
                // their state has settled by sample 0.
                sum = filter.Process(sum);
            }
            const long long index = first + i;
            if (index >= 0) {
                // The envelope and the amp LFO are interpolated linearly across the block.
                const float frac = static_cast<float>(i) / CONTROL_BLOCK;
                float env = env0 + (env1 - env0) * frac;
                float amp = amp0 + (amp1 - amp0) * frac;
                (*out)[static_cast<size_t>(index)] = sum * env * amp * level;
            }
        }
    }
}
