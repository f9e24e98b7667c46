/*
 * Checks small helpers with literal inputs: timestamps, clamping, list picks, a dictionary that
 * passes through JSON, and device facts. The list test seeds the shared random generator first, so
 * its picks repeat from run to run. The dictionary tests go both ways, from live entries to
 * parallel key and value arrays and back. The device test sits on the engine fixture because it
 * sets its facts on the fixture's platform object before asking for them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json/Json.h"
#include "engine/random/Random.h"
#include "foundation/utils/DateTimeExtensions.h"
#include "foundation/utils/DeviceUtility.h"
#include "foundation/utils/ListExtensions.h"
#include "foundation/utils/NumberExtensions.h"
#include "foundation/utils/SerializableDictionary.h"
#include "support/EngineFixture.h"

namespace {

using BrixelUtils::DateTimeExtensions;
using Engine::DateTime;
using Game::Scripts::Helpers::ListExtensions;

TEST(DateTimeExtensions, UnixTimestampsFromSecondsAndMilliseconds) {
    // The argument's type picks the overload: a plain int counts seconds, an int64_t counts
    // milliseconds. Zero gives MinValue in both, not the first moment of 1970.
    EXPECT_EQ(DateTimeExtensions::FromUnixTimestamp(0), DateTime::MinValue());
    EXPECT_EQ(DateTimeExtensions::FromUnixTimestamp(-5), DateTime::MinValue());
    EXPECT_EQ(DateTimeExtensions::FromUnixTimestamp(int64_t{0}), DateTime::MinValue());
    EXPECT_EQ(DateTimeExtensions::FromUnixTimestamp(86400), DateTime(1970, 1, 2));
    // The last three digits are the milliseconds, 123; the 1,798,000,000 seconds before them fall
    // in late December 2026.
    DateTime fromMs = DateTimeExtensions::FromUnixTimestamp(int64_t{1'798'000'000'123});
    EXPECT_EQ(fromMs.Kind(), Engine::DateTimeKind::Utc);
    EXPECT_EQ(fromMs.Millisecond(), 123);
    EXPECT_EQ(fromMs.Year(), 2026);
}

TEST(NumberExtensions, ClampTakesEdgesInEitherOrder) {
    EXPECT_EQ(BrixelUtils::NumberExtensions::Clamp(5, 10, 0), 5);
    EXPECT_EQ(BrixelUtils::NumberExtensions::Clamp(-1, 10, 0), 0);
    EXPECT_EQ(BrixelUtils::NumberExtensions::Clamp(11, 0, 10), 10);
}

TEST(ListExtensions, IndexOfComparesIdentityNotValue) {
    // Two separate allocations with equal text, so a search that compared the strings would
    // wrongly find b at 0.
    auto a = std::make_shared<std::string>("kick");
    auto b = std::make_shared<std::string>("kick");
    std::vector<std::shared_ptr<std::string>> list{a};
    EXPECT_EQ(ListExtensions::IndexOf(list, a.get()), 0);
    EXPECT_EQ(ListExtensions::IndexOf(list, b.get()), -1);
}

TEST(ListExtensions, RandomElementFallsBackAfterAHundredRefusalsAndSubsetTakesAnEndIndex) {
    Engine::Random::Seed(7);
    std::vector<int> list{1, 2, 3, 4, 5, 6};
    int refused = 0;
    // The predicate refuses everything, so the call ends after 100 tries and still returns some
    // element of the list.
    int picked = ListExtensions::GetRandomElement<int>(list, [&](const int&) {
        ++refused;
        return false;
    });
    EXPECT_EQ(refused, 100);
    EXPECT_GE(picked, 1);
    EXPECT_LE(picked, 6);
    for (int i = 0; i < 50; ++i) {
        // The range is made of indexes with the end left out: 2 to 4 covers indexes 2 and 3, which
        // hold 3 and 4.
        int ranged = ListExtensions::GetRandomElement<int>(list, 2, 4);
        EXPECT_TRUE(ranged == 3 || ranged == 4) << ranged;
    }
    // Indexes 2, 3 and 4 are taken. Were the 5 a count, the result would run on to the 6.
    EXPECT_EQ(ListExtensions::Subset(list, 2, 5), (std::vector<int>{3, 4, 5}));
    EXPECT_TRUE(ListExtensions::Subset(list, 4, 2).empty());

    std::vector<int> shuffled = list;
    ListExtensions::Shuffle(shuffled);
    // The list was in ascending order, so sorting the shuffled copy restores it exactly if no
    // element was lost or doubled.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, list);
}

using Dictionary = BrixelUtils::SerializableDictionary<std::string, int>;

TEST(SerializableDictionary, ArraysFollowTheDictionaryAndARepeatedKeyKeepsTheLaterValue) {
    Dictionary dictionary;
    dictionary.Add("GameStart", 1);
    dictionary.Set("L001", 2);
    EXPECT_THROW(dictionary.Add("L001", 3), BrixelUtils::ArgumentException);
    Engine::Json json = dictionary;
    EXPECT_EQ(json.dump(), R"({"m_keys":["GameStart","L001"],"m_values":[1,2]})");

    // The second "a" overwrites the value 1 with 3 but keeps the key's first position, so the
    // order stays a, b.
    Dictionary restored =
        Engine::Json::parse(R"({"m_keys":["a","b","a"],"m_values":[1,2,3]})").get<Dictionary>();
    EXPECT_EQ(restored.Count(), 2u);
    EXPECT_EQ(restored.Get("a"), 3);
    EXPECT_EQ(restored.Keys(), (std::vector<std::string>{"a", "b"}));
    // The arrays are emptied once they have been read into the dictionary.
    EXPECT_FALSE(restored.m_keys.has_value());
}

TEST(SerializableDictionary, MismatchedArraysLeaveTheLiveContent) {
    Dictionary dictionary;
    dictionary.Add("kept", 1);
    // Two keys against one value cannot be paired, so not even "x" is taken over.
    dictionary.m_keys = std::vector<std::string>{"x", "y"};
    dictionary.m_values = std::vector<int>{1};
    dictionary.OnAfterDeserialize();
    EXPECT_EQ(dictionary.Keys(), (std::vector<std::string>{"kept"}));
    EXPECT_THROW(dictionary.Get("x"), BrixelUtils::KeyNotFoundException);
}

class DeviceUtilityTest : public TestSupport::EngineFixture {};

TEST_F(DeviceUtilityTest, ReadsThePlatformFacts) {
    platform->SetDeviceModel("Pixel Fighter");
    platform->SetOperatingSystem("Debian GNU/Linux 12");
    platform->SetDeviceUniqueId("abc123");
    EXPECT_EQ(BrixelUtils::DeviceUtility::GetDeviceModel(), "Pixel Fighter");
    EXPECT_EQ(BrixelUtils::DeviceUtility::GetDeviceOs(), "Debian GNU/Linux 12");
    EXPECT_EQ(BrixelUtils::DeviceUtility::GetDeviceUniqueId(), "abc123");
}

}  // namespace
