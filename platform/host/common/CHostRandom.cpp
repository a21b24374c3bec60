// PCG32 random generator shared by the hosts.
#include "platform/host/common/CHostRandom.h"

// The state is zeroed and stepped, the seed is added, and it is stepped again, so equal seeds
// always give equal sequences.
void CHostRandom::Seed(std::uint32_t seed) {
    m_state = 0;
    Next();
    m_state += seed;
    Next();
}

std::uint32_t CHostRandom::Next() {
    std::uint64_t old = m_state;
    m_state = old * 6364136223846793005ull + INCREMENT;
    std::uint32_t xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    std::uint32_t rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int CHostRandom::Int(int min, int max) {
    if (max < min) {
        return min;
    }
    // The range is computed in 64 bits, so Int(INT_MIN, INT_MAX) gives 2^32 without overflow.
    // Int(1, 6) gives a range of 6 and results from 1 to 6.
    std::uint64_t range = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min) + 1u;
    return static_cast<int>(min + static_cast<std::int64_t>(Next() % range));
}

float CHostRandom::Float(float min, float max) {
    double u = Next() / 4294967296.0;
    return static_cast<float>(min + (static_cast<double>(max) - min) * u);
}
