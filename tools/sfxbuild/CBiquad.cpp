// A two-pole filter for the instruments.
#include "tools/sfxbuild/CBiquad.h"

#include <algorithm>
#include <cmath>

namespace {
// Cutoffs below this are raised to it, and MAX_CUTOFF_SHARE caps them at that share of the sample
// rate, so w in Set stays well inside 0..pi.
constexpr float MIN_CUTOFF = 10.0f;
constexpr float MAX_CUTOFF_SHARE = 0.45f;
constexpr double PI = 3.14159265358979323846;
} // namespace

void CBiquad::Set(EFilterType type, float cutoff, float q, int rate) {
    // The clamp uses the rate passed to this call, so the same cutoff may land differently per
    // rate: 20000 Hz at 22050 becomes 0.45 x 22050 = 9922.5 Hz.
    double f = std::clamp(static_cast<double>(cutoff), static_cast<double>(MIN_CUTOFF),
                          static_cast<double>(MAX_CUTOFF_SHARE) * rate);
    double w = 2.0 * PI * f / rate;
    double cosw = std::cos(w);
    // A q below 0.05 is raised to 0.05, so alpha stays finite and a q of 0 cannot divide by zero.
    double alpha = std::sin(w) / (2.0 * std::max(0.05, static_cast<double>(q)));
    double a0 = 1.0 + alpha;
    double b0 = 0.0, b1 = 0.0, b2 = 0.0;
    switch (type) {
    case EFilterType::LOWPASS:
        b0 = (1.0 - cosw) / 2.0;
        b1 = 1.0 - cosw;
        b2 = b0;
        break;
    case EFilterType::HIGHPASS:
        b0 = (1.0 + cosw) / 2.0;
        b1 = -(1.0 + cosw);
        b2 = b0;
        break;
    case EFilterType::BANDPASS:
        b0 = alpha;
        b1 = 0.0;
        b2 = -alpha;
        break;
    }
    // Dividing every coefficient by a0 normalises the leading feedback coefficient to 1, which
    // Process leaves out.
    m_b0 = static_cast<float>(b0 / a0);
    m_b1 = static_cast<float>(b1 / a0);
    m_b2 = static_cast<float>(b2 / a0);
    m_a1 = static_cast<float>(-2.0 * cosw / a0);
    m_a2 = static_cast<float>((1.0 - alpha) / a0);
}
