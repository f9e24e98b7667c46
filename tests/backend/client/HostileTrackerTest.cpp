/*
 * Sets the client against trackers that refuse, stall, cut off or send junk, and checks that this
 * ends in a short reason and a retry, or in the bad part being left out. Three parameterized
 * suites cover failure reasons, JSON nested 200'000 deep and unusable optional members. The
 * tracker's behavior is arranged before CreateController, and RunUntil then waits for the status.
 * An answer that cannot be parsed as a whole fails the attempt, while bad remote settings, server
 * times and A/B members are logged and skipped.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "backend/remote_settings/RemoteVariable.h"
#include "backend/support/HostileTracker.h"
#include "engine/clock/UtcClock.h"
#include "engine/settings/Settings.h"
#include "foundation/utils/DateTimeExtensions.h"
#include "support/web/LoopbackServer.h"
#include "support/web/TestCertificates.h"

namespace {

using BackendTestSupport::BackendFixture;
using BackendTestSupport::HostileTrackerFixture;
using BrixelGM::BrixGm;
using BrixelGM::Models::InitializationStatus;
using Engine::LogChannel;
using WebTestSupport::RawHttpServer;

constexpr int kDeep = 200'000;  // far past what a recursive walk survives on the stack

class HostileTrackerTest : public HostileTrackerFixture {
protected:
    // Returns at the first Failed status, before a retry replaces it, so the reason read next
    // belongs to that attempt.
    bool RunUntilFailed() {
        return RunUntil([] { return BrixGm::Status() == InitializationStatus::Failed; });
    }
};

// --- Why an attempt failed, as a host shows it -------------------------------------------

struct ReasonCase {
    const char* name;
    // Points the client at a tracker that fails this way.
    std::function<void(HostileTrackerTest&)> arrange;
    // The whole text, compared exactly.
    std::string reason;
};

void PrintTo(const ReasonCase& c, std::ostream* os) {
    *os << c.name;
}

// ReasonCase has to be defined before this class, so its lambdas take the base class and cast it
// down. The cast holds because the test passes itself, a FailureReasonTest. The helpers are public
// because the lambdas stand outside the class.
class FailureReasonTest : public HostileTrackerTest,
                          public testing::WithParamInterface<ReasonCase> {
public:
    void Queue(BackendTestSupport::ScriptedServer::Answer answer) {
        server.Queue("/initialize", std::move(answer));
    }
    // The two steps belong together: a reply queued on the raw server is of use only once the
    // client is pointed there and not at the scripted one.
    void Raw(RawHttpServer::Reply reply) {
        raw.Queue(std::move(reply));
        UseRawTracker();
    }
    // A complete handshake body under a length that promises more: the JSON could be parsed, but
    // the transfer is not finished. The argument decides whether the connection is then held open
    // or closed.
    static RawHttpServer::Reply Short(RawHttpServer::Then then) {
        return ShortOfItsLength(HandshakeAnswer(), then);
    }
    static RawHttpServer::Reply Endless() { return EndlessBody(); }
};

TEST_P(FailureReasonTest, IsShortAndSaysWhatWentWrong) {
    // Runs before the controller exists, as it may change the tracker's address.
    GetParam().arrange(*this);
    CreateController();
    ASSERT_TRUE(RunUntilFailed());
    EXPECT_FALSE(BrixGm::IsInitialized());
    EXPECT_EQ(BrixGm::LastFailureReason(), GetParam().reason);
}

// An Error member is preferred to the status code: the 400 that has one gives its text, while the
// 503 without one gives "HTTP 503". That text is cut at 200 bytes, so 300 letters become 200 and
// "... (300 bytes in all)". The WholeJson cases show that a readable body does not count until its
// transfer is complete. Names under .invalid are reserved and do not resolve, so UnknownHost needs
// no special network.
INSTANTIATE_TEST_SUITE_P(
    Trackers, FailureReasonTest,
    testing::Values(
        ReasonCase{"Refused",
                   [](HostileTrackerTest&) {
                       BrixGm::BrixGmTrackerUrl =
                           "http://127.0.0.1:" + std::to_string(WebTestSupport::UnusedPort());
                   },
                   "connection refused"},
        ReasonCase{"UnknownHost",
                   [](HostileTrackerTest&) { BrixGm::BrixGmTrackerUrl = "http://gm-host.invalid"; },
                   "host not found"},
        ReasonCase{"WholeJsonThenTimedOut",
                   [](HostileTrackerTest& t) {
                       static_cast<FailureReasonTest&>(t).Raw(
                           FailureReasonTest::Short(RawHttpServer::Then::Hold));
                   },
                   "timed out"},
        ReasonCase{"WholeJsonThenCutOff",
                   [](HostileTrackerTest& t) {
                       static_cast<FailureReasonTest&>(t).Raw(
                           FailureReasonTest::Short(RawHttpServer::Then::Close));
                   },
                   "transfer cut off"},
        ReasonCase{"EndlessAnswer",
                   [](HostileTrackerTest& t) {
                       static_cast<FailureReasonTest&>(t).Raw(FailureReasonTest::Endless());
                   },
                   "answer too large"},
        ReasonCase{"ServerErrorText",
                   [](HostileTrackerTest& t) {
                       static_cast<FailureReasonTest&>(t).Queue(
                           {400, R"({"ServerReturnCode":3,"Error":"Unknown game 42"})"});
                   },
                   "Unknown game 42"},
        ReasonCase{"LongServerErrorText",
                   [](HostileTrackerTest& t) {
                       static_cast<FailureReasonTest&>(t).Queue(
                           {500,
                            R"({"ServerReturnCode":1,"Error":")" + std::string(300, 'e') + "\"}"});
                   },
                   std::string(200, 'e') + "... (300 bytes in all)"},
        ReasonCase{"Status",
                   [](HostileTrackerTest& t) {
                       static_cast<FailureReasonTest&>(t).Queue({503, "busy"});
                   },
                   "HTTP 503"},
        ReasonCase{"NotJson",
                   [](HostileTrackerTest& t) {
                       static_cast<FailureReasonTest&>(t).Queue({200, "<html>"});
                   },
                   "malformed answer"}),
    [](const testing::TestParamInfo<ReasonCase>& info) { return std::string(info.param.name); });

TEST_F(HostileTrackerTest, ARejectedCertificateIsNamedInTheReason) {
    const auto authority = WebTestSupport::MakeCertificateAuthority("Nobody Trusts This CA");
    // The certificate names the host used in the URL, so the unknown authority is left as the
    // ground for rejection.
    const auto leaf = WebTestSupport::MakeServerCertificate(authority, "localhost");
    WebTestSupport::LoopbackServer https(
        std::make_unique<httplib::SSLServer>(leaf.certificate.get(), leaf.key.get()));
    https.Start();
    BrixGm::BrixGmTrackerUrl = https.Url("", "https", "localhost");
    Engine::WebClient::Instance().SetTimeoutScale(1.0);  // a TLS handshake takes a while
    CreateController();
    ASSERT_TRUE(RunUntilFailed());
    // Only the beginning is compared; the detail after it is left open apart from the length.
    EXPECT_TRUE(BrixGm::LastFailureReason().starts_with("certificate rejected: "))
        << BrixGm::LastFailureReason();
    EXPECT_LT(BrixGm::LastFailureReason().size(), 200u);
}

// --- Answers nested past any sane depth ---------------------------------------------------

struct DeepCase {
    const char* name;
    std::string body;
    const char* error;
};

void PrintTo(const DeepCase& c, std::ostream* os) {
    *os << c.name;
}

class DeepAnswerTest : public HostileTrackerTest, public testing::WithParamInterface<DeepCase> {};

// Deeper than the limit is malformed: logged once, a failed attempt, retried as usual.
TEST_P(DeepAnswerTest, IsAFailedAttemptNotACrash) {
    server.Queue("/initialize", {200, GetParam().body});
    server.SetDefault("/initialize", {200, HandshakeAnswer()});
    CreateController();
    ASSERT_TRUE(RunUntilFailed());
    // A count and not Contains, so the same failure logged twice would fail the test.
    EXPECT_EQ(logs.Count(LogChannel::Error, GetParam().error), 1u);
    for (const auto& line : logs.Lines()) {
        EXPECT_LT(line.text.size(), 2'000u);  // an excerpt, not the body
    }
    // The retry is due ten seconds after the failure and gets the default answer.
    ASSERT_TRUE(RunUntil([] { return BrixGm::IsInitialized(); }, 11.0));
}

// In the first three cases the depth is part of the answer itself, so the whole body fails to
// parse, even where the deep value belongs to the optional abTestId. In the last it sits inside
// the gameSettings string: the outer JSON parses, and only reading that string as JSON meets the
// depth, hence the other error.
INSTANTIATE_TEST_SUITE_P(
    Answers, DeepAnswerTest,
    testing::Values(
        DeepCase{"TopLevel", HostileTrackerFixture::Deep(kDeep), "Response CAN NOT be parsed"},
        DeepCase{"ServerReturnCode",
                 R"({"ServerReturnCode":)" + HostileTrackerFixture::Deep(kDeep) + "}",
                 "Response CAN NOT be parsed"},
        DeepCase{
            "MemberValue",
            BackendFixture::HandshakeAnswer(R"("abTestId":)" + HostileTrackerFixture::Deep(kDeep)),
            "Response CAN NOT be parsed"},
        DeepCase{"GameSettingsString",
                 BackendFixture::HandshakeAnswer("", R"({"appStoreId":)" +
                                                         HostileTrackerFixture::Deep(kDeep) + "}"),
                 "NO valid gameSettings"}),
    [](const testing::TestParamInfo<DeepCase>& info) { return std::string(info.param.name); });

TEST_F(HostileTrackerTest, DeepReceivedSettingsAreLeftOutAndTheStoredOnesKept) {
    const std::string stored = R"({"idfaAuthorizationInterval":5})";
    Engine::Settings::SetString("settings", stored);
    const std::string deep = R"({"idfaAuthorizationInterval":)" + Deep(kDeep) + "}";
    // As a JSON string the deep text leaves the answer itself shallow, so the handshake succeeds
    // and only the settings are refused.
    server.SetDefault("/initialize", {200, HandshakeAnswer(R"("settings":)" + AsJsonString(deep))});
    CreateController();
    ASSERT_TRUE(RunUntil([] { return BrixGm::IsInitialized(); }));
    EXPECT_EQ(logs.Count(LogChannel::Error, "Server returned MALFORMED RemoteSettings"), 1u);
    BrixelGM::RemoteSettings::RemoteInt interval("idfaAuthorizationInterval", 3);
    // 3 is the default given above, not the stored 5: the stored text is kept for later but does
    // not stand in for the refused settings now.
    EXPECT_EQ(static_cast<int>(interval), 3);
    EXPECT_EQ(Engine::Settings::GetString("settings"), stored);
}

TEST_F(HostileTrackerTest, DeepStoredSettingsReadAsEmpty) {
    Engine::Settings::SetString("settings", R"({"idfaAuthorizationInterval":)" + Deep(kDeep) + "}");
    // Without a connection no settings can arrive, so the controller has only the stored ones to
    // read.
    platform->SetInternetReachability(Engine::NetworkReachability::NotReachable);
    CreateController();
    // The controller's own readiness, since the handshake cannot finish offline.
    ASSERT_TRUE(RunUntil([] { return BrixelGM::BrixGmControllerBase::IsInitialized(); }, 1.0));
    EXPECT_EQ(logs.Count(LogChannel::Error, "Stored RemoteSettings are MALFORMED"), 1u);
    BrixelGM::RemoteSettings::RemoteInt interval("idfaAuthorizationInterval", 3);
    EXPECT_EQ(static_cast<int>(interval), 3);
}

// --- Optional handshake members that do not read ------------------------------------------

struct OptionalCase {
    const char* name;
    std::string members;
    // When empty, no offset may be applied and ServerTimeNow must equal the device clock.
    std::optional<int64_t> serverTimeMs;  // the server time taken, if any
    // The two are taken as a pair: with either one missing or null, both stay 0.
    bool abTest;                          // whether the A/B attributes were taken (7, 2)
    // Cases whose members can all be read set this to false.
    bool malformed = true;                // whether a member was logged as malformed
};

void PrintTo(const OptionalCase& c, std::ostream* os) {
    *os << c.name;
}

class OptionalMemberTest : public HostileTrackerTest,
                           public testing::WithParamInterface<OptionalCase> {};

TEST_P(OptionalMemberTest, IsLoggedAndLeftOutAtTheFirstAttempt) {
    // The clock must stand still for the exact comparison with ServerTimeNow below.
    Engine::UtcClock::SetFixed(
        Engine::DateTime(2026, 12, 23, 10, 0, 0, 0, Engine::DateTimeKind::Utc));
    server.SetDefault("/initialize", {200, HandshakeAnswer(GetParam().members)});
    CreateController();
    ASSERT_TRUE(RunUntil([] { return BrixGm::IsInitialized(); }));
    // A single request shows that a bad optional member does not cost an attempt.
    EXPECT_EQ(server.Count("/initialize"), 1u);
    if (GetParam().serverTimeMs) {
        EXPECT_EQ(BrixGm::ServerTime(),
                  BrixelUtils::DateTimeExtensions::FromUnixTimestamp(*GetParam().serverTimeMs));
    } else {
        EXPECT_EQ(BrixGm::ServerTimeNow(), Engine::UtcClock::Now());
    }
    EXPECT_EQ(BrixGm::Config()->AbTestId, GetParam().abTest ? 7 : 0);
    EXPECT_EQ(BrixGm::Config()->AbTestGroup, GetParam().abTest ? 2 : 0);
    // Checked both ways: a value that was taken must not leave a MALFORMED line either.
    EXPECT_EQ(logs.Contains(LogChannel::Error, "MALFORMED"), GetParam().malformed);
}

INSTANTIATE_TEST_SUITE_P(
    Members, OptionalMemberTest,
    testing::Values(
        OptionalCase{"ServerTimeWithAFraction", R"("serverTime":1700000000000.5)", 1700000000000,
                     false, false},
        OptionalCase{"ServerTimeRoundsUp", R"("serverTime":1700000000001.5)", 1700000000002, false,
                     false},
        OptionalCase{"ServerTimeNull", R"("serverTime":null)", std::nullopt, false},
        OptionalCase{"ServerTimeZero", R"("serverTime":0)", std::nullopt, false},
        OptionalCase{"ServerTimeBeforeNineteenSeventy", R"("serverTime":-5)", std::nullopt, false},
        OptionalCase{"ServerTimeBeforeTheCalendar", R"("serverTime":-9223372036854775808)",
                     std::nullopt, false},
        OptionalCase{"ServerTimeTheFirstMillisecond", R"("serverTime":1)", 1, false, false},
        OptionalCase{"ServerTimeText", R"("serverTime":"soon")", std::nullopt, false},
        OptionalCase{"ServerTimePastTheCalendar", R"("serverTime":9223372036854775807)",
                     std::nullopt, false},
        OptionalCase{"ServerTimePastAnyInteger", R"("serverTime":18446744073709551615)",
                     std::nullopt, false},
        OptionalCase{"AbTestIdNull", R"("abTestId":null,"abTestGroup":2)", std::nullopt, false},
        OptionalCase{"AbTestGroupNull", R"("abTestId":7,"abTestGroup":null)", std::nullopt, false},
        OptionalCase{"AbTestWithoutGroup", R"("abTestId":7)", std::nullopt, false},
        OptionalCase{"AbTestAsRealNumbers", R"("abTestId":7.0,"abTestGroup":"2")", std::nullopt,
                     true, false}),
    [](const testing::TestParamInfo<OptionalCase>& info) { return std::string(info.param.name); });

}  // namespace
