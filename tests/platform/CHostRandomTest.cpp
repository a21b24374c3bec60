// The host's random generator: bounds and the cases the game reaches with max < min.
#include <gtest/gtest.h>

#include "platform/host/common/CHostRandom.h"

TEST(HostRandom, IntStaysWithinBothEnds) {
    CHostRandom random(7);
    bool sawMin = false;
    bool sawMax = false;
    // With six possible values and 2000 draws, both ends should turn up, which shows that the
    // upper bound is inclusive.
    for (int i = 0; i < 2000; ++i) {
        int v = random.Int(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 3);
        sawMin = sawMin || v == -2;
        sawMax = sawMax || v == 3;
    }
    EXPECT_TRUE(sawMin);
    EXPECT_TRUE(sawMax);
}

TEST(HostRandom, EdgeRanges) {
    struct Case {
        int min, max, expected;
    } cases[] = {{5, 5, 5}, {0, -1, 0}, {2, 1, 2}, {10, -10, 10}};
    // Whenever max is below min, the result is min, as each reversed case expects.
    CHostRandom random(1);
    for (const Case& c : cases) {
        EXPECT_EQ(random.Int(c.min, c.max), c.expected) << c.min << ".." << c.max;
    }
}

TEST(HostRandom, SameSeedSameSequence) {
    CHostRandom a(99);
    CHostRandom b(99);
    // Two generators made with the same seed must give identical Next values.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(a.Next(), b.Next());
    }
    for (int i = 0; i < 100; ++i) {
        float f = a.Float(8.0f, 16.0f);
        EXPECT_GE(f, 8.0f);
        EXPECT_LE(f, 16.0f);
        // Even with reversed bounds, the result stays between the two numbers.
        float g = a.Float(1.0f, 0.0f);
        EXPECT_LE(g, 1.0f);
        EXPECT_GE(g, 0.0f);
    }
}
