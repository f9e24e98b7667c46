#include <gtest/gtest.h>

#include <vector>

#include "backend/livetune/BrixGmFpsSampler.h"

namespace {

using BrixelGM::BrixGmFpsSampler;

TEST(BrixGmFpsSamplerTest, FilteredAverageDropsSamplesBeyondOneDeviation) {
    struct Case {
        const char* name;
        std::vector<float> samples;
        float expected;
    };
    const Case cases[] = {
        // Mean 47.5, deviation about 21.7: the hitch lies 37.5 away and goes.
        {"one hitch", {60.0f, 60.0f, 60.0f, 10.0f}, 60.0f},
        {"no spread keeps all", {30.0f, 30.0f, 30.0f}, 30.0f},
        // Mean 20, deviation about 8.2: 10 and 30 lie 10 away and go.
        {"both tails", {10.0f, 20.0f, 30.0f}, 20.0f},
        // Exactly one deviation away still counts.
        {"on the boundary", {50.0f, 70.0f}, 60.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(BrixGmFpsSampler::FilteredAverage(c.samples), c.expected) << c.name;
    }
}

}  // namespace
