// A soft echo for bells and harps: repeats that fade and darken, bouncing between the left and right
// channel in stereo sounds.
#pragma once

#include <cstddef>
#include <vector>

class CEcho {
public:
    // Repeats every `seconds`, each feedback (0..0.9) times the one before.
    CEcho(int rate, double seconds, float feedback);

    // Feeds one sample of the send bus; returns the repeats for the left and right channel (equal in
    // mono use).
    void Process(float input, float* left, float* right);

    // Seconds until the repeats have fallen by 60 dB.
    double TailSeconds() const { return m_tailSeconds; }

private:
    std::vector<float> m_left, m_right;
    std::size_t m_index = 0;
    float m_feedback = 0.3f;
    float m_toneLeft = 0.0f, m_toneRight = 0.0f;
    double m_tailSeconds = 0.0;
};
