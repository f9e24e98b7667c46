/*
 * Drives the client's handshake with the tracker against a scripted server and checks what is
 * sent, which statuses are published and when a failed attempt is repeated. A test prepares the
 * server's answers, the platform and its listeners, then calls CreateController and lets RunUntil
 * or RunFor carry the runtime on until the outcome shows in BrixGm, the logs or the server's
 * requests. Queued answers go out before the default one, so failures are queued and the final
 * success is the default. HandshakeTest holds the fixed clock and the status record that the
 * parameterized suites inherit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "backend/config/BrixGmConfig.h"
#include "backend/remote_settings/BrixRemoteSettingsProvider.h"
#include "backend/support/BackendFixture.h"
#include "engine/clock/UtcClock.h"
#include "engine/settings/Settings.h"

namespace {

using BackendTestSupport::BackendFixture;
using BrixelGM::BrixGm;
using BrixelGM::BrixGmControllerBase;
using BrixelGM::Models::InitializationStatus;
using Engine::LogChannel;

class HandshakeTest : public BackendFixture {
protected:
    void SetUp() override {
        // A clock that stands still gives equal readings, so ServerTimeNow can be compared with
        // UtcClock::Now exactly.
        Engine::UtcClock::SetFixed(
            Engine::DateTime(2026, 12, 23, 10, 0, 0, 0, Engine::DateTimeKind::Utc));
        // Added before a test creates the controller, so the record begins with the first
        // Initializing.
        BrixGm::StatusChanged.Add([this](InitializationStatus s) { statuses.push_back(s); });
    }
    // Not the same as BrixGmControllerBase::IsInitialized, which in the offline start below turns
    // true while the status is still WaitingToConnectInternet.
    bool Initialized() const { return BrixGm::IsInitialized(); }
    std::vector<InitializationStatus> statuses;
};

// abTestGroup arrives as the text "2" and must still be read as the number 2.
TEST_F(HandshakeTest, SendsTheIdentityAndPublishesTheAnswer) {
    server.SetDefault("/initialize",
                      {200, HandshakeAnswer(R"("settings":"{}","abTestId":7,"abTestGroup":"2")")});
    CreateController();
    ASSERT_TRUE(RunUntil([] { return BrixGmControllerBase::IsInitialized(); }));

    auto requests = server.Requests("/initialize");
    ASSERT_EQ(requests.size(), 1u);
    // Compared as a sequence of pairs, so the order counts, and an extra field fails the test just
    // as a missing one does.
    std::vector<std::pair<std::string, std::string>> expected = {
        {"clientApiVersion", "1.2"},
        {"secretKey", kSecretKey},
        {"gameId", "42"},
        {"platform", "0"},
        {"environment", "3"},
        {"deviceId", "fake-device-id"},
        {"userAge", "0"},
        {"lang", "English"},
        {"deviceModel", "Fake Device"},
        {"deviceOs", "Fake OS 1.0"},
        {"clientVersion", "1"},
        {"refSource", "NotIntegrated"},
        {"adjustId", "NotIntegrated"},
    };
    EXPECT_EQ(requests[0].fields, expected);
    EXPECT_EQ(BrixGm::PlayerId, 1001);
    EXPECT_EQ(BrixGm::Config()->AbTestId, 7);
    EXPECT_EQ(BrixGm::Config()->AbTestGroup, 2);
    EXPECT_TRUE(BrixGm::GameSettings.trackProgress);
    EXPECT_EQ(statuses, (std::vector<InitializationStatus>{InitializationStatus::Initializing,
                                                           InitializationStatus::Initialized}));
    EXPECT_EQ(BrixGm::ServerTimeNow(), Engine::UtcClock::Now());  // no "serverTime" sent
    for (const auto& line : logs.Lines()) {
        EXPECT_EQ(line.text.find(kSecretKey), std::string::npos) << line.text;
    }
}

// Three queued failures and the default success make four attempts with three gaps of ten seconds;
// the limit of 60 leaves room for those 30.
TEST_F(HandshakeTest, RetriesEveryTenRealSecondsUntilTheTrackerAnswers) {
    for (int i = 0; i < 3; ++i) {
        server.Queue("/initialize", {500, "oops"});
    }
    server.SetDefault("/initialize", {200, HandshakeAnswer()});
    CreateController();
    std::vector<double> attemptTimes;
    size_t seen = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            // An attempt is timed when the count is first seen to have grown, slightly after the
            // request, hence the tolerance of 0.1 below. Two requests between two looks would be
            // recorded as one and miss the expected four.
            if (server.Count("/initialize") > seen) {
                seen = server.Count("/initialize");
                attemptTimes.push_back(runtime->RealtimeNow());
            }
            return Initialized();
        },
        60.0));
    ASSERT_EQ(attemptTimes.size(), 4u);
    for (size_t i = 1; i < attemptTimes.size(); ++i) {
        EXPECT_NEAR(attemptTimes[i] - attemptTimes[i - 1], 10.0, 0.1) << i;
    }
    using S = InitializationStatus;
    // The first attempt goes from Initializing straight to its result; the three retries publish
    // RetryingToSolveConnectionProblems in between.
    EXPECT_EQ(statuses,
              (std::vector<S>{S::Initializing, S::Failed, S::Initializing,
                              S::RetryingToSolveConnectionProblems, S::Failed, S::Initializing,
                              S::RetryingToSolveConnectionProblems, S::Failed, S::Initializing,
                              S::RetryingToSolveConnectionProblems, S::Initialized}));
    EXPECT_TRUE(logs.Contains(LogChannel::Error,
                              "Initialization FAILED!\nresponseCode: 500\nerror: \ntext: oops"));
}

struct BadAnswer {
    // Also the suffix of the generated test's name, so it must be unique in the list and hold only
    // letters, digits or underscores.
    const char* name;
    std::string body;
    const char* error;
};

// GoogleTest finds this by argument-dependent lookup and prints the name of a failing case;
// without it the parameter would be shown as raw bytes.
void PrintTo(const BadAnswer& c, std::ostream* os) {
    *os << c.name;
}

class HandshakeBadAnswerTest : public HandshakeTest,
                               public testing::WithParamInterface<BadAnswer> {};

TEST_P(HandshakeBadAnswerTest, IsAFailedAttemptRetriedAsUsual) {
    server.Queue("/initialize", {200, GetParam().body});
    server.SetDefault("/initialize", {200, HandshakeAnswer()});
    CreateController();
    ASSERT_TRUE(RunUntil([] { return BrixGm::Status() == InitializationStatus::Failed; }));
    EXPECT_FALSE(Initialized());
    EXPECT_TRUE(logs.Contains(LogChannel::Error, GetParam().error));
    // A retry follows ten seconds after a failure, so eleven are enough for one and too few for
    // two.
    ASSERT_TRUE(RunUntil([this] { return Initialized(); }, 11.0));
    EXPECT_EQ(server.Count("/initialize"), 2u);
}

// Types are strict here: playerId must be a whole JSON number, so "5" and 5.5 are refused, and
// gameSettings must be JSON text inside a string, so the object {} is refused where the string
// "{}" passes. Code1 carries both members in valid form, which shows that a ServerReturnCode of 1
// fails the attempt by itself.
INSTANTIATE_TEST_SUITE_P(
    OutsideTheContract, HandshakeBadAnswerTest,
    testing::Values(
        BadAnswer{"Code1", R"({"ServerReturnCode":1,"playerId":5,"gameSettings":"{}"})",
                  R"(Server Error! ServerReturnCode: 1 result["ServerReturnCode"] = 1)"},
        BadAnswer{"NotJson", "Service Unavailable",
                  "Response CAN NOT be parsed: Service Unavailable"},
        BadAnswer{"NoPlayerId", R"({"ServerReturnCode":0,"gameSettings":"{}"})",
                  "NO valid playerId"},
        BadAnswer{"PlayerIdAsText", R"({"ServerReturnCode":0,"playerId":"5","gameSettings":"{}"})",
                  "NO valid playerId"},
        BadAnswer{"NoGameSettings", R"({"ServerReturnCode":0,"playerId":5})",
                  "NO valid gameSettings"},
        BadAnswer{"GameSettingsAsObject",
                  R"({"ServerReturnCode":0,"playerId":5,"gameSettings":{}})",
                  "NO valid gameSettings"},
        BadAnswer{"PlayerIdWithAFraction",
                  R"({"ServerReturnCode":0,"playerId":5.5,"gameSettings":"{}"})",
                  "NO valid playerId"}),
    [](const testing::TestParamInfo<BadAnswer>& info) { return std::string(info.param.name); });

// A tick is 100 ns, so dividing by 10'000 gives milliseconds since 1970, and 3'600'000 of them
// make the hour. With the device at 10:00 the server says 9:00, an offset of -3600 seconds.
TEST_F(HandshakeTest, ServerTimeSetsTheClockOffset) {
    // Server clock one hour behind the device.
    int64_t serverMs =
        (Engine::UtcClock::Now().Ticks() - Engine::DateTime::UnixEpochTicks) / 10'000 - 3'600'000;
    server.SetDefault("/initialize",
                      {200, HandshakeAnswer("\"serverTime\":" + std::to_string(serverMs))});
    CreateController();
    ASSERT_TRUE(RunUntil([this] { return Initialized(); }));
    EXPECT_NEAR(BrixGm::ServerTimeNow().SecondsSince(Engine::UtcClock::Now()), -3600.0, 1e-3);
}

// A server time at one end of the calendar, then a device clock that moves past it.
struct ClockEnd {
    const char* name;
    int64_t serverMs;
    Engine::DateTime deviceLater;
    int64_t expectedTicks;
};

void PrintTo(const ClockEnd& c, std::ostream* os) {
    *os << c.name;
}

class ServerClockEndTest : public HandshakeTest, public testing::WithParamInterface<ClockEnd> {};

TEST_P(ServerClockEndTest, ServerTimeNowStaysAtTheEndOfTheCalendar) {
    server.SetDefault("/initialize", {200, HandshakeAnswer("\"serverTime\":" +
                                                           std::to_string(GetParam().serverMs))});
    CreateController();
    ASSERT_TRUE(RunUntil([this] { return Initialized(); }));
    // Moved only after the handshake, so the offset taken against the clock of SetUp stays and
    // just the device's reading changes.
    Engine::UtcClock::SetFixed(GetParam().deviceLater);
    EXPECT_EQ(BrixGm::ServerTimeNow().Ticks(), GetParam().expectedTicks);
}

// Latest: the server is at the calendar's last millisecond while the device shows 23 December
// 2026, so moving the device to 1 January 2027 would carry the sum more than eight days past
// MaxTicks. Earliest: the server is 1 ms past the start of 1970, almost 57 years behind the
// device, so a device in year 1 would give negative ticks, and the result must stop at 0.
INSTANTIATE_TEST_SUITE_P(
    Ends, ServerClockEndTest,
    testing::Values(ClockEnd{"Latest",
                             (Engine::DateTime::MaxTicks - Engine::DateTime::UnixEpochTicks) /
                                 Engine::DateTime::TicksPerMillisecond,
                             Engine::DateTime(2027, 1, 1, 0, 0, 0, 0, Engine::DateTimeKind::Utc),
                             Engine::DateTime::MaxTicks},
                    ClockEnd{"Earliest", 1,
                             Engine::DateTime(1, 1, 1, 0, 0, 0, 0, Engine::DateTimeKind::Utc), 0}),
    [](const testing::TestParamInfo<ClockEnd>& info) { return std::string(info.param.name); });

TEST_F(HandshakeTest, AStatusListenerThatThrowsMakesAFailedAttemptThatIsRetried) {
    server.Queue("/initialize", {500, "oops"});
    server.SetDefault("/initialize", {200, HandshakeAnswer()});
    bool thrown = false;
    // Only a retry publishes this status, so the queued 500 is needed to reach it. The flag makes
    // the listener throw in the second attempt and not in the third, which then succeeds.
    BrixGm::StatusChanged.Add([&thrown](InitializationStatus s) {
        if (s == InitializationStatus::RetryingToSolveConnectionProblems && !thrown) {
            thrown = true;
            throw std::runtime_error("listener broke");
        }
    });
    CreateController();
    ASSERT_TRUE(RunUntil([this] { return Initialized(); }, 60.0));
    EXPECT_TRUE(thrown);
    EXPECT_EQ(BrixGm::Status(), InitializationStatus::Initialized);
    EXPECT_TRUE(
        logs.Contains(LogChannel::Error, "Initialization FAILED!\nexception: listener broke"));
    // One for the 500 and one for the exception.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), InitializationStatus::Failed), 2);
}

TEST_F(HandshakeTest, AnInitializedHandlerThatThrowsStillEndsInitialized) {
    server.SetDefault("/initialize", {200, HandshakeAnswer()});
    BrixGm::Initialized.Add([](const Engine::Json&, BrixelGM::Models::BrixGmGameSettings&) {
        throw std::runtime_error("handler broke");
    });
    CreateController();
    ASSERT_TRUE(RunUntil([] { return BrixGm::Status() == InitializationStatus::Initialized; }));
    EXPECT_TRUE(
        logs.Contains(LogChannel::Error, "A handler of the initialization threw: handler broke"));
    // A single request shows that the exception was only logged; one thrown by a status listener
    // costs an attempt instead.
    EXPECT_EQ(server.Count("/initialize"), 1u);
}

TEST_F(HandshakeTest, AStoredAdvertisingIdTravelsAndIsMarkedSent) {
    Engine::Settings::SetString("gmAdvertisingId", "ad-123");
    platform->SetAdvertisingAnswer("ad-123", true, "");
    server.SetDefault("/initialize", {200, HandshakeAnswer()});
    CreateController();
    ASSERT_TRUE(RunUntil([this] { return Initialized(); }));
    EXPECT_EQ(server.Requests("/initialize")[0].Field("advertiserId"), "ad-123");
    // Read with 0 as the fallback, so 1 proves that the mark was written.
    EXPECT_EQ(Engine::Settings::GetInt("gmAdvertisingIdUpdated", 0), 1);
}

TEST_F(HandshakeTest, OfflineStartWaitsForTheConnectionAndSettingsGoOffline) {
    platform->SetInternetReachability(Engine::NetworkReachability::NotReachable);
    server.SetDefault("/initialize", {200, HandshakeAnswer()});
    CreateController();
    ASSERT_TRUE(RunUntil([] { return BrixGmControllerBase::IsInitialized(); }, 1.0));
    EXPECT_EQ(BrixGm::Status(), InitializationStatus::WaitingToConnectInternet);
    EXPECT_FALSE(BrixGm::RemoteSettings().IsRemoteSettingsReceived);  // nothing stored yet
    RunFor(5.0);
    EXPECT_EQ(server.Count("/initialize"), 0u);

    platform->SetInternetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    // Three seconds are less than the ten between retries, so the returning connection itself must
    // set off the handshake.
    ASSERT_TRUE(RunUntil([this] { return Initialized(); }, 3.0));
    EXPECT_EQ(server.Count("/initialize"), 1u);
}

TEST_F(HandshakeTest, AZeroGameIdStopsEverything) {
    CreateController(0);
    // Longer than the ten seconds between retries, so a request sent only by a retry would be seen
    // too.
    RunFor(15.0);
    EXPECT_TRUE(logs.Contains(LogChannel::Error, "Please change default gameId to a valid value!"));
    EXPECT_EQ(server.Count("/initialize"), 0u);
    EXPECT_EQ(BrixGm::Status(), InitializationStatus::NotStarted);
}

TEST_F(HandshakeTest, DoAfterInitializedRunsOnceWhetherEarlyOrLate) {
    server.SetDefault("/initialize", {200, HandshakeAnswer()});
    int early = 0, late = 0;
    BrixGm::DoAfterInitialized([&] { ++early; });
    CreateController();
    ASSERT_TRUE(RunUntil([this] { return Initialized(); }));
    BrixGm::DoAfterInitialized([&] { ++late; });
    // The second call must not run the early action again, which is why both counters are read
    // after it.
    BrixGm::Initialize(BrixGm::Config());
    EXPECT_TRUE(logs.Contains(LogChannel::Error, "[BrixGm] [Initialize]: Already initialized!"));
    EXPECT_EQ(early, 1);
    EXPECT_EQ(late, 1);
}

TEST_F(HandshakeTest, OnIosTheRequestWaitsFiveSecondsForTheAdvertisingId) {
    platform->SetKind(Engine::RuntimePlatform::IPhone);
    platform->SetAdvertisingAnswersWait(true);
    server.SetDefault("/initialize", {200, HandshakeAnswer()});
    CreateController();
    // Nothing may be sent by 4.8 seconds and the handshake must be done by 5.8, which pins the end
    // of the wait although the advertising answer is held back.
    RunFor(4.8);
    EXPECT_EQ(server.Count("/initialize"), 0u);
    ASSERT_TRUE(RunUntil([this] { return Initialized(); }, 1.0));
    EXPECT_EQ(server.Requests("/initialize")[0].Field("platform"), "1");
}

TEST_F(HandshakeTest, ATimedOutAttemptIsRetried) {
    Engine::WebClient::Instance().SetTimeoutScale(0.01);         // five seconds last 50 ms
    server.Queue("/initialize", {200, HandshakeAnswer(), 6.0});  // longer than the 5 s timeout
    server.SetDefault("/initialize", {200, HandshakeAnswer()});
    CreateController();
    ASSERT_TRUE(RunUntil([] { return BrixGm::Status() == InitializationStatus::Failed; }));
    // Response code 0 means that no HTTP answer came; the wording after "error: " is left open.
    EXPECT_TRUE(
        logs.Contains(LogChannel::Error, "Initialization FAILED!\nresponseCode: 0\nerror: "));
    ASSERT_TRUE(RunUntil([this] { return Initialized(); }, 11.0));
}

}  // namespace
