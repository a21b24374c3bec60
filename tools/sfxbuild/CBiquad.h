// A two-pole filter (the usual cookbook low, high and band pass) used by the instruments: to soften
// saws into pads, to shape noise into wind, water and swishes, and to sweep a tone open or shut.
#pragma once

#include "tools/sfxbuild/SfxRecipe.h"

class CBiquad {
public:
    CBiquad() = default;

    // Sets the response for the cutoff (Hz; kept inside 10 Hz .. 0.45 x rate) and resonance q (0.707 is
    // flat). Keeps the filter's memory, so a moving cutoff does not click.
    void Set(EFilterType type, float cutoff, float q, int rate);

    // Filters one sample.
    float Process(float x) {
        float y = m_b0 * x + m_z1;
        m_z1 = m_b1 * x - m_a1 * y + m_z2;
        m_z2 = m_b2 * x - m_a2 * y;
        return y;
    }

    // Clears the memory.
    void Reset() { m_z1 = m_z2 = 0.0f; }

private:
    float m_b0 = 1.0f, m_b1 = 0.0f, m_b2 = 0.0f, m_a1 = 0.0f, m_a2 = 0.0f;
    float m_z1 = 0.0f, m_z2 = 0.0f;
};
