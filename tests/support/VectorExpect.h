#pragma once

#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace TestSupport {

// Each coordinate of `actual` within `tolerance` of `expected`'s, reported one by one.
inline void ExpectNear(const glm::vec3& actual, const glm::vec3& expected,
                       float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Each channel of `actual` within `tolerance` of `expected`'s, reported by channel.
inline void ExpectNear(const glm::vec4& actual, const glm::vec4& expected, float tolerance) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "channel " << i;
    }
}

}  // namespace TestSupport
