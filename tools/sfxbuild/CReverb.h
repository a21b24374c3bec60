// The room around the sounds: a soft hall made of parallel damped combs and serial all-pass filters,
// two slightly different sets for a wide stereo tail. Everything the instruments send to it comes back
// as a gentle, night-quiet reverberation.
#pragma once

#include <cstddef>
#include <vector>

class CReverb {
public:
    // size 0..1 (a longer tail), damp 0..1 (a darker tail), at the sample rate.
    CReverb(int rate, float size, float damp);

    // Feeds one sample of the send bus; returns the tail for the left and right channel.
    void Process(float input, float* left, float* right);

    // Seconds until the tail has fallen by 60 dB, for the loop warm-up.
    double TailSeconds() const { return m_tailSeconds; }

private:
    struct Comb {
        std::vector<float> buffer;
        std::size_t index = 0;
        float store = 0.0f;
    };
    struct AllPass {
        std::vector<float> buffer;
        std::size_t index = 0;
    };

    float RunChannel(std::vector<Comb>& combs, std::vector<AllPass>& allPasses, float input);

    std::vector<Comb> m_combsLeft, m_combsRight;
    std::vector<AllPass> m_allPassLeft, m_allPassRight;
    float m_feedback = 0.84f;
    float m_damp = 0.2f;
    double m_tailSeconds = 1.0;
};
