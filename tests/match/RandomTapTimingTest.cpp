/*
 * Tests the attack timing that needs no tap: it draws a random damage and hands it to the callback
 * after half a second of engine time. Seeding the shared generator makes the draws repeatable, and
 * running the engine forward brings the deliveries.
 */
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/random/Random.h"
#include "match/behaviours/RandomTapTiming.h"
#include "support/EngineFixture.h"

namespace MatchTests {
namespace {

using Game::Scripts::Behaviours::RandomTapTiming;

class RandomTapTimingTest : public TestSupport::EngineFixture {};

TEST_F(RandomTapTimingTest, DrawsFromMinUpToButNotIncludingMaxAndDeliversHalfASecondLater) {
    Engine::Random::Seed(1234);
    RandomTapTiming timing;
    timing.SetMaxAndMin(10, 30);
    std::vector<int> delivered;
    // All 400 attacks wait at the same time; none replaces another.
    for (int i = 0; i < 400; ++i) {
        timing.ExecuteTapTiming([&](int damage) { delivered.push_back(damage); });
    }
    RunFor(0.45);
    EXPECT_TRUE(delivered.empty());
    RunFor(0.1);
    ASSERT_EQ(delivered.size(), 400u);
    const std::set<int> seen(delivered.begin(), delivered.end());
    EXPECT_EQ(*seen.begin(), 10);
    EXPECT_EQ(*seen.rbegin(), 29);  // 30 never comes
    // The values 10 to 29 are 20 in number, and 400 draws meet each of them.
    EXPECT_EQ(seen.size(), 20u);
}

TEST_F(RandomTapTimingTest, TheSameSeedGivesTheSameDrawsAndAnEmptyRangeItsMinimum) {
    std::vector<int> runs[2];
    for (auto& run : runs) {
        Engine::Random::Seed(99);
        RandomTapTiming timing;
        timing.SetMaxAndMin(10, 30);
        for (int i = 0; i < 20; ++i) {
            timing.ExecuteTapTiming([&run](int damage) { run.push_back(damage); });
        }
        // The deliveries must arrive before timing goes out of scope and the next run seeds again.
        RunFor(0.6);
    }
    EXPECT_EQ(runs[0], runs[1]);

    RandomTapTiming timing;
    timing.SetMaxAndMin(17, 17);
    int damage = 0;
    timing.ExecuteTapTiming([&](int value) { damage = value; });
    RunFor(0.6);
    EXPECT_EQ(damage, 17);
}

}  // namespace
}  // namespace MatchTests
