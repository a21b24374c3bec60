// The host's random numbers: one documented generator (PCG32, XSH RR variant) for both hosts, so a
// seeded test sees the same sequence everywhere.
#pragma once

#include <cstdint>

class CHostRandom {
public:
    explicit CHostRandom(std::uint32_t seed = 0x2545F491u) { Seed(seed); }

    void Seed(std::uint32_t seed);
    // The next 32 random bits.
    std::uint32_t Next();
    // min + Next() mod (max - min + 1), both ends inclusive; min when max < min.
    int Int(int min, int max);
    // min + (max - min) * u, u = Next() / 2^32 in [0, 1).
    float Float(float min, float max);

private:
    std::uint64_t m_state = 0;
    static constexpr std::uint64_t INCREMENT = 1442695040888963407ull;
};
