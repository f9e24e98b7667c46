/*
 * Samples keyframe tracks directly, without a model or an animator, and compares the results with
 * values worked out by hand. Tables of cases cover floats and rotations under step, linear and
 * cubic interpolation; each row carries a text that names it when it fails. Rotations are built
 * from yaw angles by YawKey() and read back with Yaw(), so the tables can speak in degrees.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimationFixture.h"
#include "engine/animation/KeyframeTrack.h"

namespace {

using Engine::Interpolation;
using Engine::Keyframe;
using Engine::KeyframeTrack;

struct FloatCase {
    const char* what;
    Interpolation interpolation;
    std::vector<Keyframe<float>> keys;
    float time;
    float expected;
};

// Keys are {time, value}. The smoothstep row at 0.25 is 3 * 0.0625 - 2 * 0.015625 = 0.15625. In
// the Catmull-Rom row the middle slope is 1.5 and the first is 0, so at 0.5 the value is 0.5 * 1 -
// 0.125 * 1.5 = 0.3125.
const std::vector<FloatCase> kFloatCases = {
    {"step holds the earlier key", Interpolation::Step, {{0, 0}, {1, 10}, {2, 20}}, 0.99f, 0.0f},
    {"step takes a key on its time", Interpolation::Step, {{0, 0}, {1, 10}, {2, 20}}, 1.0f, 10.0f},
    {"linear between keys", Interpolation::Linear, {{0, 0}, {1, 10}, {2, 20}}, 1.5f, 15.0f},
    {"before the first key: the first", Interpolation::Linear, {{0.5f, 3}, {1, 10}}, 0.0f, 3.0f},
    {"after the last key: the last", Interpolation::Cubic, {{0, 0}, {1, 10}}, 5.0f, 10.0f},
    {"one key is a constant", Interpolation::Cubic, {{0.2f, 7}}, 0.6f, 7.0f},
    // Two keys: zero slopes at both ends make it smoothstep.
    {"cubic eases out of its first key", Interpolation::Cubic, {{0, 0}, {1, 1}}, 0.25f, 0.15625f},
    {"cubic passes its middle", Interpolation::Cubic, {{0, 0}, {1, 1}}, 0.5f, 0.5f},
    // Catmull-Rom slope at the middle key: (3 - 0) / (2 - 0).
    {"cubic with a Catmull-Rom slope",
     Interpolation::Cubic,
     {{0, 0}, {1, 1}, {2, 3}},
     0.5f,
     0.3125f},
    {"cubic goes through its keys", Interpolation::Cubic, {{0, 0}, {1, 1}, {2, 3}}, 1.0f, 1.0f},
};

TEST(KeyframeTrackTest, FloatsInterpolateByTheTable) {
    for (const auto& c : kFloatCases) {
        KeyframeTrack<float> track(c.interpolation, c.keys);
        EXPECT_NEAR(track.Sample(c.time), c.expected, 1e-5f) << c.what;
    }
}

TEST(KeyframeTrackTest, VectorsBlendPerComponent) {
    KeyframeTrack<glm::vec3> track(Interpolation::Linear,
                                   {{0, glm::vec3(0, 0, 0)}, {2, glm::vec3(2, -4, 6)}});
    glm::vec3 middle = track.Sample(1.0f);
    EXPECT_NEAR(middle.x, 1.0f, 1e-6f);
    EXPECT_NEAR(middle.y, -2.0f, 1e-6f);
    EXPECT_NEAR(middle.z, 3.0f, 1e-6f);
}

// glm builds the quaternion from Euler angles in radians, here with a turn about Y only.
glm::quat YawKey(float degrees) {
    return glm::quat(glm::radians(glm::vec3(0.0f, degrees, 0.0f)));
}

struct TurnCase {
    const char* what;
    Interpolation interpolation;
    std::vector<float> yaws;  // one key a second
    float time;
    float expectedYaw;
};

// Across the seam a quarter of the 20 degree arc gives 170 + 5 = 175; going the long way would
// give 85.
const std::vector<TurnCase> kTurnCases = {
    {"linear, a quarter turn", Interpolation::Linear, {0, 90}, 0.5f, 45.0f},
    // 170° to -170° is 20° through 180°, not 340° through 0°.
    {"linear across the seam, middle", Interpolation::Linear, {170, -170}, 0.5f, 180.0f},
    {"linear across the seam, a quarter", Interpolation::Linear, {170, -170}, 0.25f, 175.0f},
    {"cubic across the seam", Interpolation::Cubic, {170, -170}, 0.5f, 180.0f},
    {"cubic through the middle key", Interpolation::Cubic, {0, 90, 180}, 1.0f, 90.0f},
    {"step across the seam", Interpolation::Step, {170, -170}, 0.9f, 170.0f},
};

TEST(KeyframeTrackTest, RotationsTakeTheShorterArc) {
    for (const auto& c : kTurnCases) {
        std::vector<Keyframe<glm::quat>> keys;
        for (size_t i = 0; i < c.yaws.size(); ++i) {
            // The index is the key's time, so three yaws make a track from 0 s to 2 s.
            keys.push_back({static_cast<float>(i), YawKey(c.yaws[i])});
        }
        KeyframeTrack<glm::quat> track(c.interpolation, keys);
        glm::quat sampled = track.Sample(c.time);
        // Checked apart from the angle, since a blend of quaternions can lose its unit length
        // while still pointing the right way.
        EXPECT_NEAR(glm::length(sampled), 1.0f, 1e-5f) << c.what;
        // ±180 are one direction.
        float difference = std::remainder(AnimationTest::Yaw(sampled) - c.expectedYaw, 360.0f);
        EXPECT_NEAR(difference, 0.0f, 0.05f) << c.what;
    }
}

TEST(KeyframeTrackTest, CubicRotationTurnsSteadilyBetweenKeys) {
    KeyframeTrack<glm::quat> track(Interpolation::Cubic,
                                   {{0, YawKey(0)}, {1, YawKey(60)}, {2, YawKey(120)}});
    // Starts below zero so that the first sample, at yaw 0, passes the strict comparison.
    float previous = -1.0f;
    // 21 samples, 0.1 s apart, run from the first key to the last. The yaw ends at 120 degrees,
    // short of the 180 where Yaw() would wrap and break the comparison.
    for (int i = 0; i <= 20; ++i) {
        float yaw = AnimationTest::Yaw(track.Sample(static_cast<float>(i) / 10.0f));
        EXPECT_GT(yaw, previous) << "at " << i;
        previous = yaw;
    }
    EXPECT_NEAR(previous, 120.0f, 0.01f);
}

}  // namespace
