// Renders a recipe into the finished sound.
#include "tools/sfxbuild/CRenderer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "tools/sfxbuild/CEcho.h"
#include "tools/sfxbuild/CReverb.h"
#include "tools/sfxbuild/CSampler.h"
#include "tools/sfxbuild/CVoice.h"

namespace {

constexpr double QUARTER_PI = 0.7853981633974483;
constexpr float DC_BLOCK_POLE = 0.9995f;  // a high pass near 3.5 Hz: removes offset, keeps the bass
constexpr double END_FADE_SECONDS = 0.01; // a one-shot always ends at exactly zero
constexpr double LOOP_WARMUP_MARGIN = 0.5;

// Runs the sends through the room and echo and sums them with the dry mix, one sample at a time; for a
// loop the same buffers are run several times so that the room at the start already holds the end's
// tail.
class CMasterBus {
public:
    // synthReverb: a synthesised voice feeds our room (sampled ones use the soundfont's).
    CMasterBus(const SfxRecipe& recipe, int channels, bool synthReverb) : m_channels(channels) {
        const int rate = recipe.output.rate;
        if (recipe.reverb.enabled && synthReverb) {
            m_reverb = std::make_unique<CReverb>(rate, recipe.reverb.size, recipe.reverb.damp);
            m_reverbGain = recipe.reverb.gain;
        }
        if (recipe.echo.enabled) {
            m_echo = std::make_unique<CEcho>(rate, recipe.echo.time, recipe.echo.feedback);
            m_echoGain = recipe.echo.gain;
        }
    }

    double TailSeconds() const {
        return (m_reverb ? m_reverb->TailSeconds() : 0.0) + (m_echo ? m_echo->TailSeconds() : 0.0);
    }

    // Mixes frame i of the buses into out[0..channels).
    void Process(const std::vector<float>& dryLeft, const std::vector<float>& dryRight,
                 const std::vector<float>& reverbSend, const std::vector<float>& echoSend, size_t i, float* out) {
        float left = dryLeft[i];
        float right = dryRight[i];
        float reverbIn = reverbSend[i];
        if (m_echo) {
            float echoLeft = 0.0f;
            float echoRight = 0.0f;
            m_echo->Process(echoSend[i], &echoLeft, &echoRight);
            left += echoLeft * m_echoGain;
            right += echoRight * m_echoGain;
        }
        if (m_reverb) {
            float wetLeft = 0.0f;
            float wetRight = 0.0f;
            m_reverb->Process(reverbIn, &wetLeft, &wetRight);
            left += wetLeft * m_reverbGain;
            right += wetRight * m_reverbGain;
        }
        if (m_channels == 1) {
            left = 0.5f * (left + right);
            right = left;
        }
        // DC blocker per channel.
        float blockedLeft = left - m_lastInLeft + DC_BLOCK_POLE * m_lastOutLeft;
        float blockedRight = right - m_lastInRight + DC_BLOCK_POLE * m_lastOutRight;
        m_lastInLeft = left;
        m_lastInRight = right;
        m_lastOutLeft = blockedLeft;
        m_lastOutRight = blockedRight;
        out[0] = blockedLeft;
        if (m_channels == 2) {
            out[1] = blockedRight;
        }
    }

private:
    int m_channels;
    std::unique_ptr<CReverb> m_reverb;
    std::unique_ptr<CEcho> m_echo;
    float m_reverbGain = 1.0f;
    float m_echoGain = 1.0f;
    float m_lastInLeft = 0.0f, m_lastInRight = 0.0f, m_lastOutLeft = 0.0f, m_lastOutRight = 0.0f;
};

} // namespace

bool CRenderer::Render(const SfxRecipe& recipe, std::vector<float>* samples, std::string* error) {
    const int rate = recipe.output.rate;
    const int channels = recipe.output.channels;
    const bool loop = recipe.output.loop;
    const size_t frames = static_cast<size_t>(std::max(1L, std::lround(recipe.TotalSeconds() * rate)));

    // Dry mix (left, right) and the two sends. In mono both dry buffers carry the same signal.
    std::vector<float> dryLeft(frames, 0.0f);
    std::vector<float> dryRight(frames, 0.0f);
    std::vector<float> reverbSend(frames, 0.0f);
    std::vector<float> echoSend(frames, 0.0f);
    std::vector<float> voice;
    bool synthReverb = false;
    for (const SfxNote& note : recipe.notes) {
        const SfxInstrument& instrument = recipe.instruments[static_cast<size_t>(note.instrument)];
        if (instrument.IsSampled()) {
            continue;
        }
        synthReverb = synthReverb || instrument.reverbSend > 0.0f;
        CVoice renderer(instrument, note, rate, static_cast<int>(frames));
        renderer.Render(&voice);
        float pan = note.hasPan ? note.pan : instrument.pan;
        double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * QUARTER_PI;
        float gainLeft = channels == 2 ? static_cast<float>(std::cos(angle) * std::sqrt(2.0)) : 1.0f;
        float gainRight = channels == 2 ? static_cast<float>(std::sin(angle) * std::sqrt(2.0)) : 1.0f;
        size_t position = note.drone ? 0 : static_cast<size_t>(std::lround(note.start * rate));
        for (float value : voice) {
            if (position >= frames) {
                if (!loop) {
                    break;
                }
                position %= frames; // the tail comes round at the start of the loop
            }
            dryLeft[position] += value * gainLeft;
            dryRight[position] += value * gainRight;
            reverbSend[position] += value * instrument.reverbSend;
            echoSend[position] += value * instrument.echoSend;
            ++position;
        }
    }

    CSampler sampler;
    if (!sampler.Render(recipe, m_soundFont, &dryLeft, &dryRight, &echoSend, error)) {
        return false;
    }

    samples->assign(frames * static_cast<size_t>(channels), 0.0f);
    CMasterBus bus(recipe, channels, synthReverb);
    float frame[2] = {0.0f, 0.0f};
    if (loop) {
        // Run the buses over the loop's end (as many times round as the tails need) before the kept
        // pass, so the kept pass starts in the state the loop's own end leaves.
        size_t warmup = static_cast<size_t>((bus.TailSeconds() + LOOP_WARMUP_MARGIN) * rate);
        size_t start = frames - warmup % frames;
        for (size_t n = 0; n < warmup; ++n) {
            bus.Process(dryLeft, dryRight, reverbSend, echoSend, (start + n) % frames, frame);
        }
    }
    for (size_t i = 0; i < frames; ++i) {
        bus.Process(dryLeft, dryRight, reverbSend, echoSend, i, frame);
        for (int c = 0; c < channels; ++c) {
            (*samples)[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = frame[c];
        }
    }
    if (!loop) {
        size_t fade = std::min(frames, static_cast<size_t>(END_FADE_SECONDS * rate));
        for (size_t k = 0; k < fade; ++k) {
            float gain = static_cast<float>(k) / static_cast<float>(fade);
            size_t i = frames - 1 - k;
            for (int c = 0; c < channels; ++c) {
                (*samples)[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] *= gain;
            }
        }
    }

    float peak = 0.0f;
    for (float value : *samples) {
        peak = std::max(peak, std::fabs(value));
    }
    m_rawPeak = peak;
    if (!(peak > 1e-6f)) {
        *error = recipe.name + ": the sound is silent";
        return false;
    }
    float scale = std::pow(10.0f, recipe.output.peakDb / 20.0f) / peak;
    for (float& value : *samples) {
        value *= scale;
    }
    return true;
}
