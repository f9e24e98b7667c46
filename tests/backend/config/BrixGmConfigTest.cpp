/*
 * Checks what the client configuration keeps in the persistent settings and how game settings from
 * the server merge into the local ones. Within a test, each BrixGmConfig built on the same
 * settings plays the part of another launch, so the order of constructions and settings writes
 * matters. The clock is fixed, which makes dates and ages exact.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend/config/BrixGmConfig.h"
#include "backend/models/BrixGmGameSettings.h"
#include "backend/support/BackendFixture.h"
#include "engine/clock/UtcClock.h"
#include "engine/settings/Settings.h"

namespace {

using BrixelGM::BrixGmConfig;
using BrixelGM::Models::BrixGmGameSettings;
using Engine::DateTime;
using Engine::Settings;

class ConfigTest : public BackendTestSupport::BackendFixture {
protected:
    void SetUp() override {
        Engine::UtcClock::SetFixed(DateTime(2026, 12, 23, 18, 30, 0, 0, Engine::DateTimeKind::Utc));
    }
};

TEST_F(ConfigTest, FirstAndSecondLaunch) {
    platform->SetDeviceUniqueId("platform-id-1");
    BrixGmConfig first(42, "key");
    EXPECT_TRUE(first.IsFirstSession);
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(Settings::GetInt("gmIsFirstTime", -1), 0);
    EXPECT_EQ(Settings::GetString("gmDeviceId"), "platform-id-1");
    EXPECT_EQ(Settings::GetString("gmInitialLaunchTime"), "23 December 2026");
    EXPECT_EQ(first.UserAge(), 0);

    // The platform now reports another id, but the one stored at the first launch must win.
    platform->SetDeviceUniqueId("platform-id-2");
    BrixGmConfig second(42, "key");
    EXPECT_FALSE(second.IsFirstSession);
    EXPECT_EQ(second.DeviceId(), "platform-id-1");

    // An empty stored id counts as none, so the next launch takes the platform's current id.
    Settings::SetString("gmDeviceId", "");
    BrixGmConfig third(42, "key");
    EXPECT_EQ(third.DeviceId(), "platform-id-2");
}

TEST_F(ConfigTest, UserAgeCountsCalendarDaysFromTheStoredDate) {
    // Marks the first launch as past, so the constructor leaves the date stored below alone.
    Settings::SetInt("gmIsFirstTime", 0);
    Settings::SetString("gmInitialLaunchTime", "21 December 2026");
    BrixGmConfig config(42, "key");
    EXPECT_EQ(config.UserAge(), 2);
    // The stored date counts from midnight. At 18:30 the distance is 2 days and 18.5 hours, here
    // it is 2 days and one second, and both must give 2.
    Engine::UtcClock::SetFixed(DateTime(2026, 12, 23, 0, 0, 1, 0, Engine::DateTimeKind::Utc));
    EXPECT_EQ(config.UserAge(), 2);

    // Written after construction and still effective, because UserAge() reads the stored date on
    // each call.
    Settings::SetString("gmInitialLaunchTime", "not a date");
    EXPECT_EQ(config.UserAge(), 0);  // unreadable: now
}

// The version is one decimal number and not a list of parts: "1.10" equals 1.1 and so ranks below
// "1.4". Text with a second point does not parse and gives 0.
TEST_F(ConfigTest, ClientVersionReadsAsAnInvariantDecimal) {
    BrixGmConfig config(42, "key");
    struct Case {
        const char* version;
        float expected;
    };
    for (auto c : {Case{"1.10", 1.1f}, Case{"1.4", 1.4f}, Case{"2", 2.0f}, Case{"1.2.3", 0.0f}}) {
        platform->SetApplicationVersion(c.version);
        EXPECT_FLOAT_EQ(config.ClientVersion(), c.expected) << c.version;
    }
}

TEST_F(ConfigTest, AnAllZeroAdvertisingIdIsStoredAsAbsent) {
    int received = 0;
    // Added before the construction so that the answer delivered during it is counted too.
    BrixGmConfig::AdvertisingIdReceived.Add([&] { ++received; });
    BrixGmConfig config(42, "key");
    config.OnAdvertisingIdReceived("00000000-0000-0000-0000-000000000000", false, "");
    EXPECT_TRUE(config.IsAdvertisingIdReceived);
    EXPECT_FALSE(BrixGmConfig::AdvertisingId().has_value());
    config.OnAdvertisingIdReceived("ad-42", true, "");
    EXPECT_EQ(BrixGmConfig::AdvertisingId(), "ad-42");
    EXPECT_EQ(received, 2);  // the construction's answer (empty id on this platform) and ad-42
}

TEST(BrixGmGameSettings, ServerValuesMergeWithTheLocalOnes) {
    BrixGmGameSettings local("store.id", true, true, true);
    local.minClientVersion = 1.2f;
    // Starts with default values, so a member the JSON leaves out still holds its default when
    // CopyFrom reads it. That is how an omitted switch turns off a local one that was on.
    BrixGmGameSettings received;
    from_json(nlohmann::ordered_json::parse(
                  R"({"trackProgress":true,"minClientVersion":0,"adjustGiftEvent":"",
                      "PersistentProgressEnabled":false,"appStoreId":null})"),
              received);
    local.CopyFrom(received);
    EXPECT_FALSE(local.legacyMarketingEnabled);  // left out by the server: off
    EXPECT_FALSE(local.subscriptionEnabled);
    EXPECT_TRUE(local.trackProgress);
    EXPECT_FLOAT_EQ(local.minClientVersion, 1.2f);  // 0 keeps the previous minimum
    EXPECT_EQ(local.adjustGiftEvent, "");           // an empty text is copied
    EXPECT_FALSE(local.adjustFirstOpenEvent.has_value());
    EXPECT_EQ(local.appStoreId, "store.id");       // null is not copied
    EXPECT_TRUE(local.PersistentProgressEnabled);  // never from the server
}

}  // namespace
