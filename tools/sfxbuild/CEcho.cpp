// A soft echo for bells and harps.
#include "tools/sfxbuild/CEcho.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float TONE = 0.35f; // share of the previous repeat mixed in: each repeat a little darker
constexpr double SILENCE = 0.001;
} // namespace

CEcho::CEcho(int rate, double seconds, float feedback) : m_feedback(std::clamp(feedback, 0.0f, 0.9f)) {
    size_t length = std::max<size_t>(1, static_cast<size_t>(std::lround(seconds * rate)));
    m_left.assign(length, 0.0f);
    m_right.assign(length, 0.0f);
    double rounds = m_feedback > 0.0f ? std::log(SILENCE) / std::log(static_cast<double>(m_feedback)) : 1.0;
    m_tailSeconds = (rounds + 1.0) * 2.0 * seconds;
}

void CEcho::Process(float input, float* left, float* right) {
    float outLeft = m_left[m_index];
    float outRight = m_right[m_index];
    m_toneLeft = outLeft * (1.0f - TONE) + m_toneLeft * TONE;
    m_toneRight = outRight * (1.0f - TONE) + m_toneRight * TONE;
    // The dry send enters on the left; each repeat crosses to the other side.
    m_left[m_index] = input + m_toneRight * m_feedback;
    m_right[m_index] = m_toneLeft * m_feedback;
    m_index = m_index + 1 == m_left.size() ? 0 : m_index + 1;
    *left = outLeft;
    *right = outRight;
}
