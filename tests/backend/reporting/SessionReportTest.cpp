/*
 * Checks the duration and the ad data carried by session reports. LiveSession resumes the game,
 * advances the fake clock and pauses again, and the pause triggers the report. The game settings
 * in the handshake decide whether watched ads travel as three plain counters or as a list of
 * merged impressions. Ads saved before a session go out with its report, and the next report
 * starts from nothing. A separate test takes the impression container through JSON text and back.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend/reporting/ImpressionDataContainer.h"
#include "backend/reporting/ReportingFixture.h"

namespace {

using BackendTestSupport::ReportingFixture;
using BrixelGM::Models::ImpressionData;
using BrixelGM::Models::ImpressionDataContainer;
using BrixelUtils::AdFormat;
using Engine::LogChannel;

constexpr const char* kSession = "/updateSession";
constexpr const char* kLegacyMarketing = R"({"legacyMarketingEnabled":true})";

class SessionReportTest : public ReportingFixture {};

TEST_F(SessionReportTest, ForegroundTimeIsRoundedHalfToEvenAndBackgroundTimeIsNotCounted) {
    StartClient();
    struct Case {
        double foregroundSeconds;
        const char* duration;
    };
    // Ties go to the even neighbour: 124.5 gives 124 and 125.5 gives 126, where rounding half up
    // would give 125 for the first.
    const Case cases[] = {{124.5, "124"}, {125.5, "126"}, {7.49, "7"}};
    size_t sent = 0;
    for (const Case& c : cases) {
        LiveSession(c.foregroundSeconds);
        // Waiting for each report in turn makes the last request the one of this case.
        ASSERT_TRUE(RunUntilCount(kSession, ++sent)) << c.foregroundSeconds;
        EXPECT_EQ(server.Requests(kSession).back().Field("duration"), c.duration)
            << c.foregroundSeconds;
        // If this time were counted, the second case would report 726 instead of 126.
        clockPtr->Advance(600.0);  // in the background
    }
    auto first = server.Requests(kSession).front();
    EXPECT_EQ(first.Field("playerId"), "1001");
    EXPECT_EQ(first.Field("gameId"), "42");
}

TEST_F(SessionReportTest, PauseUnderHalfASecondSendsNothingAndKeepsTheCounts) {
    StartClient(kLegacyMarketing);
    reporting().SaveAdWatched(AdFormat::Banner);
    // 0.4 rounds to 0, which is below the smallest duration of 1 that may be sent.
    LiveSession(0.4);
    RunFor(1.0);
    EXPECT_EQ(server.Count(kSession), 0u);
    EXPECT_TRUE(logs.Contains(LogChannel::Error, "Duration can NOT be lower than 1!"));

    LiveSession(3.0);
    ASSERT_TRUE(RunUntilCount(kSession, 1));
    // The banner was saved before the refused report, so it must survive that refusal and go out
    // with this one.
    EXPECT_EQ(server.Requests(kSession)[0].Field("bannerWatched"), "1");
}

TEST_F(SessionReportTest, LegacyMarketingSendsTheCountsAndResetsThem) {
    StartClient(kLegacyMarketing);
    reporting().SaveAdWatched(AdFormat::Banner);
    reporting().SaveAdWatched(AdFormat::Banner);
    reporting().SaveAdWatched(AdFormat::RewardedVideo);
    LiveSession(10.0);
    // Each report has its own connection: wait for the first so that they arrive in order.
    ASSERT_TRUE(RunUntilCount(kSession, 1));
    LiveSession(10.0);
    ASSERT_TRUE(RunUntilCount(kSession, 2));

    auto requests = server.Requests(kSession);
    EXPECT_EQ(
        FieldNames(requests[0]),
        (std::vector<std::string>{"clientApiVersion", "secretKey", "gameId", "playerId", "duration",
                                  "rewardedWatched", "interstitialWatched", "bannerWatched"}));
    EXPECT_EQ(requests[0].Field("rewardedWatched"), "1");
    EXPECT_EQ(requests[0].Field("interstitialWatched"), "0");
    EXPECT_EQ(requests[0].Field("bannerWatched"), "2");
    // Counters at zero are still sent, not left out, and zeros here show that the first report
    // cleared them.
    for (const char* count : {"rewardedWatched", "interstitialWatched", "bannerWatched"}) {
        EXPECT_EQ(requests[1].Field(count), "0") << count;
    }
}

TEST_F(SessionReportTest, WithoutLegacyMarketingImpressionsAreMergedByNetworkAndFormat) {
    StartClient();
    reporting().SaveAdWatched(AdFormat::Banner);
    reporting().SaveAdWatched(AdFormat::Banner);
    // Saved twice with count 1 and revenue 0.1, so the merged record must show 2 and 0.2.
    ImpressionData network{
        .n = "AdNet", .g = "Group", .f = "Banner", .c = 1, .r = 0.1f, .v = "5.2"};
    reporting().SaveAdWatched(network);
    network.g = "Other";  // a merged record keeps what it was first stored with
    reporting().SaveAdWatched(network);
    // An ad without a format is not dropped; it gets a record of its own with a null format.
    reporting().SaveAdWatched(AdFormat::None);
    LiveSession(10.0);
    ASSERT_TRUE(RunUntilCount(kSession, 1));
    LiveSession(10.0);
    ASSERT_TRUE(RunUntilCount(kSession, 2));

    auto requests = server.Requests(kSession);
    EXPECT_FALSE(requests[0].Has("bannerWatched"));
    // The plain banners have no network, so they share a record named "NaN" with count 2, apart
    // from the AdNet banners of the same format. AdNet keeps "Group" although the second save said
    // "Other". The comparison is on exact text, so key order, record order and the way revenue is
    // written matter too.
    EXPECT_EQ(requests[0].Field("impressionData"),
              R"({"impressionDataList":[)"
              R"({"n":"NaN","g":null,"f":"Banner","c":2,"r":0.0,"v":null},)"
              R"({"n":"AdNet","g":"Group","f":"Banner","c":2,"r":0.2,"v":"5.2"},)"
              R"({"n":"NaN","g":null,"f":null,"c":1,"r":0.0,"v":null}]})");
    // After the reset the field is still sent, with an empty list.
    EXPECT_EQ(requests[1].Field("impressionData"), R"({"impressionDataList":[]})");
}

TEST(ImpressionDataContainerTest, ReadsBackWhatItWrites) {
    ImpressionDataContainer written;
    written.impressionDataList.push_back(
        {.n = "AdNet", .g = {}, .f = "Banner", .c = 3, .r = 1.5f, .v = {}});
    // Going through dumped text tests both directions of the conversion. The two empty optionals
    // must come back empty, not as empty strings.
    auto read = nlohmann::ordered_json::parse(nlohmann::ordered_json(written).dump())
                    .get<ImpressionDataContainer>();
    ASSERT_EQ(read.impressionDataList.size(), 1u);
    const ImpressionData& data = read.impressionDataList[0];
    EXPECT_EQ(data.AdNetwork(), "AdNet");
    EXPECT_FALSE(data.AdGroupType().has_value());
    EXPECT_EQ(data.AdUnitFormat(), "Banner");
    EXPECT_EQ(data.WatchCount(), 3);
    EXPECT_FLOAT_EQ(data.AdRevenue(), 1.5f);
    EXPECT_FALSE(data.MopubSdkVersion().has_value());
}

}  // namespace
