// The room around the sounds.
#include "tools/sfxbuild/CReverb.h"

#include <algorithm>
#include <cmath>

namespace {

// Delay lengths in samples at 44.1 kHz, mutually prime-ish so the echoes never line up.
constexpr int COMB_TUNING[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int ALLPASS_TUNING[] = {556, 441, 341, 225};
constexpr int STEREO_SPREAD = 23;
constexpr double REFERENCE_RATE = 44100.0;
// The send is scaled down before it feeds the eight parallel combs, whose outputs add up, and
// WET_SCALE lifts the tail again on the way out.
constexpr float INPUT_GAIN = 0.015f;
constexpr float WET_SCALE = 3.0f;
constexpr float ALLPASS_FEEDBACK = 0.5f;
constexpr float FEEDBACK_BASE = 0.7f;
// Feedback runs from 0.7 at size 0 to 0.98 at size 1; the clamp keeps it below 1, so every comb
// decays.
constexpr float FEEDBACK_RANGE = 0.28f;
constexpr float DAMP_RANGE = 0.4f;
// 0.001 is -60 dB, the level at which TailSeconds counts the tail as ended.
constexpr double SILENCE = 0.001;

} // namespace

CReverb::CReverb(int rate, float size, float damp) {
    // Delays scale with the rate so they keep their length in time: at 48 kHz the first left comb
    // gets 1116 x 1.0884 = 1214 samples after truncation.
    const double scale = rate / REFERENCE_RATE;
    m_feedback = FEEDBACK_BASE + FEEDBACK_RANGE * std::clamp(size, 0.0f, 1.0f);
    m_damp = DAMP_RANGE * std::clamp(damp, 0.0f, 1.0f);
    int longest = 0;
    for (int tuning : COMB_TUNING) {
        Comb left;
        Comb right;
        left.buffer.assign(static_cast<size_t>(tuning * scale), 0.0f);
        right.buffer.assign(static_cast<size_t>((tuning + STEREO_SPREAD) * scale), 0.0f);
        longest = std::max(longest, static_cast<int>(right.buffer.size()));
        m_combsLeft.push_back(left);
        m_combsRight.push_back(right);
    }
    for (int tuning : ALLPASS_TUNING) {
        AllPass left;
        AllPass right;
        left.buffer.assign(static_cast<size_t>(tuning * scale), 0.0f);
        right.buffer.assign(static_cast<size_t>((tuning + STEREO_SPREAD) * scale), 0.0f);
        m_allPassLeft.push_back(left);
        m_allPassRight.push_back(right);
    }
    // Counts rounds through the longest comb until the feedback has shrunk a sound to SILENCE:
    // feedback 0.84 (size 0.5) needs about 39.6 rounds of 1640 samples at 44.1 kHz, 1.47 s, and
    // 0.5 s is added.
    double rounds = std::log(SILENCE) / std::log(static_cast<double>(m_feedback));
    m_tailSeconds = rounds * longest / rate + 0.5;
}

float CReverb::RunChannel(std::vector<Comb>& combs, std::vector<AllPass>& allPasses, float input) {
    float sum = 0.0f;
    for (Comb& comb : combs) {
        float out = comb.buffer[comb.index];
        // One-pole low pass inside the loop: damp 0 passes the output unchanged, while more damp
        // makes high frequencies die sooner than low ones.
        comb.store = out * (1.0f - m_damp) + comb.store * m_damp;
        comb.buffer[comb.index] = input + comb.store * m_feedback;
        comb.index = comb.index + 1 == comb.buffer.size() ? 0 : comb.index + 1;
        sum += out;
    }
    for (AllPass& pass : allPasses) {
        float delayed = pass.buffer[pass.index];
        // Each stage feeds the next in series, so every comb echo is smeared by all four delays in
        // turn.
        float out = delayed - sum;
        pass.buffer[pass.index] = sum + delayed * ALLPASS_FEEDBACK;
        pass.index = pass.index + 1 == pass.buffer.size() ? 0 : pass.index + 1;
        sum = out;
    }
    return sum;
}

void CReverb::Process(float input, float* left, float* right) {
    // Both channels get the same input; only their different delay lengths make the left and right
    // tails differ.
    float in = input * INPUT_GAIN;
    *left = RunChannel(m_combsLeft, m_allPassLeft, in) * WET_SCALE;
    *right = RunChannel(m_combsRight, m_allPassRight, in) * WET_SCALE;
}
