/*
 * Checks how a rumble's strength and length become a list of milliseconds that alternates buzz and
 * pause, beginning with a buzz. A table pins exact patterns, then a sweep of strengths and lengths
 * checks the rules that hold for any of them.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "engine/backends/web/VibrationPattern.h"

using Engine::VibrationPattern;

namespace {

TEST(VibrationPattern, StrengthBecomesTheShareOfEachPeriodThatBuzzes) {
    struct Case {
        float strength;
        int milliseconds;
        std::vector<int> pattern;
    };
    const Case cases[] = {
        {1.0f, 120, {120}},
        {3.0f, 40, {40}},  // past full strength is full strength
        {0.5f, 50, {10, 10, 10, 10, 10}},
        {0.25f, 45, {5, 15, 5, 15, 5}},
        {0.5f, 25, {10, 10, 5}},  // the last pulse is cut to the time asked
        {0.01f, 40, {1, 19, 1}},  // the faintest rumble is still felt
        {0.0f, 100, {}},
        {-1.0f, 100, {}},
        {1.0f, 0, {}},
        {0.5f, -5, {}},
    };
    // Below full strength a period lasts 20 ms: 0.25 buzzes for 5 and rests for 15. At 0.01 the
    // share is 0.2 ms, raised to 1, and the pause after the last pulse is dropped, so 40 ms asked
    // gives 1 + 19 + 1 = 21.
    for (const Case& c : cases) {
        EXPECT_EQ(VibrationPattern::For(c.strength, c.milliseconds), c.pattern)
            << c.strength << " for " << c.milliseconds << " ms";
    }
}

TEST(VibrationPattern, NeverLastsLongerThanAskedAndEndsOnAPulse) {
    for (float strength : {0.05f, 0.3f, 0.62f, 0.97f}) {
        for (int milliseconds : {1, 7, 20, 33, 999, 1000}) {
            const std::vector<int> pattern = VibrationPattern::For(strength, milliseconds);
            ASSERT_FALSE(pattern.empty());
            EXPECT_LE(std::accumulate(pattern.begin(), pattern.end(), 0), milliseconds);
            // Buzzes sit at even positions, so an odd count means the last entry is a buzz.
            EXPECT_EQ(pattern.size() % 2, 1u) << strength << " " << milliseconds;
        }
    }
}

}  // namespace
