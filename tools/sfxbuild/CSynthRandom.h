// The sound builder's own random numbers: noise, saw phases, scattered drips and chirps.
// Seeded and platform-independent, so the data set comes out the same at every build.
#pragma once

#include <cstdint>

class CSynthRandom {
public:
    explicit CSynthRandom(std::uint32_t seed) { Reseed(seed); }

    // Starts the sequence again from seed (any value, 0 included).
    void Reseed(std::uint32_t seed) {
        m_state = (static_cast<std::uint64_t>(seed) << 1) ^ SEED_MIX;
        Next();
    }

    // The next 32 random bits (splitmix64, upper half).
    std::uint32_t Next() {
        m_state += STEP;
        std::uint64_t z = m_state;
        z = (z ^ (z >> 30)) * MIX_1;
        z = (z ^ (z >> 27)) * MIX_2;
        z ^= z >> 31;
        return static_cast<std::uint32_t>(z >> 32);
    }

    // Uniform in [-1, 1).
    float Bipolar() { return static_cast<float>(Next()) * (2.0f / 4294967296.0f) - 1.0f; }
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next()) / 4294967296.0; }
    // Uniform in [low, high]; low when high <= low.
    float Range(float low, float high) { return high <= low ? low : low + (high - low) * static_cast<float>(Unit()); }
    // Integer in [0, count); 0 when count <= 0.
    int Index(int count) { return count <= 0 ? 0 : static_cast<int>(Unit() * count); }

    // A seed derived from two numbers, for per-note streams that do not depend on each other.
    static std::uint32_t Mix(std::uint32_t a, std::uint32_t b) {
        CSynthRandom random(a * 0x9E3779B9u ^ (b + 0x7F4A7C15u));
        return random.Next();
    }

private:
    static constexpr std::uint64_t SEED_MIX = 0x5DEECE66DULL;
    static constexpr std::uint64_t STEP = 0x9E3779B97F4A7C15ULL;
    static constexpr std::uint64_t MIX_1 = 0xBF58476D1CE4E5B9ULL;
    static constexpr std::uint64_t MIX_2 = 0x94D049BB133111EBULL;

    std::uint64_t m_state = 0;
};
