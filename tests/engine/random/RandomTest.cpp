/*
 * Checks the bounds of the random ranges and the repeatability of seeded sequences. The
 * generator's state is static and shared by all callers, so each test seeds it first, directly or
 * through Draws().
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/StaticState.h"
#include "engine/random/Random.h"

using Engine::Random;

namespace {

// Seeds anew on each call, so the result depends on the seed alone and not on earlier draws.
std::vector<int> Draws(uint32_t seed) {
    Random::Seed(seed);
    std::vector<int> draws;
    for (int i = 0; i < 20; ++i) {
        draws.push_back(Random::Range(0, 1000));
    }
    return draws;
}

TEST(Random, IntegerRangeExcludesTheUpperBoundAndReachesEveryValue) {
    Random::Seed(7);
    std::set<int> seen;
    // With five possible values, 2000 draws make a missed one practically impossible.
    for (int i = 0; i < 2000; ++i) {
        const int value = Random::Range(-2, 3);
        ASSERT_GE(value, -2);
        ASSERT_LT(value, 3);
        seen.insert(value);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    // An empty or reversed range yields its first argument: both 4,4 and 4,1 give 4.
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(4, 1), 4);
}

TEST(Random, FloatRangeStaysInsideEitherOrderOfEnds) {
    Random::Seed(7);
    for (int i = 0; i < 2000; ++i) {
        // The ends are passed high first on purpose; unlike the integer form, either end may be
        // returned.
        const float value = Random::Range(2.0f, -1.0f);
        ASSERT_GE(value, -1.0f);
        ASSERT_LE(value, 2.0f);
        const float unit = Random::Value();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 1.0f);
    }
    EXPECT_EQ(Random::Range(3.5f, 3.5f), 3.5f);
}

TEST(Random, SeedRepeatsTheSequenceAndResetForgetsIt) {
    EXPECT_EQ(Draws(42), Draws(42));
    EXPECT_NE(Draws(42), Draws(43));
    Random::Seed(42);
    Engine::StaticState::ResetAll();
    std::vector<int> afterReset;
    for (int i = 0; i < 20; ++i) {
        // Drawn by hand because Draws() would seed again and hide what the reset did.
        afterReset.push_back(Random::Range(0, 1000));
    }
    EXPECT_NE(afterReset, Draws(42));
}

}  // namespace
