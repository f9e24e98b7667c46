/*
 * Sends several kinds of report to a raw server that delivers a full success body but never
 * completes the transfer, and checks that each is treated as failed. The client first starts
 * against the scripted tracker, and only then is the tracker address switched to the raw server.
 * The test parameter decides whether the connection is closed or held open until the client times
 * out.
 */
#include <gtest/gtest.h>

#include <optional>

#include "backend/config/BrixGmConfig.h"
#include "backend/reporting/ReportingFixture.h"
#include "support/web/RawHttpServer.h"
#include "engine/web/WebClient.h"

namespace {

using BrixelGM::BrixGm;
using BrixelGM::BrixGmConfig;
using Engine::LogChannel;
using WebTestSupport::RawHttpServer;

// Reports whose answer arrives whole, with HTTP 200 and code 0, on a transfer that then
// fails: none of them may count as sent.
class CutOffReportsTest : public BackendTestSupport::ReportingFixture,
                          public testing::WithParamInterface<RawHttpServer::Then> {
protected:
    // Shrinks timeouts to a hundredth, so the held connections fail quickly. It is set before any
    // request starts.
    CutOffReportsTest() { Engine::WebClient::Instance().SetTimeoutScale(0.01); }

    void StartAgainstTheRawTracker() {
        // The advertising id arrives once the client runs: its report goes to the raw tracker.
        platform->SetAdvertisingAnswersWait(true);
        // A failed ASSERT inside a helper leaves only that helper, so the failure has to be
        // checked here to stop this one too.
        ASSERT_NO_FATAL_FAILURE(StartClient());
        const std::string json = R"({"ServerReturnCode":0})";
        // The body has 22 bytes but 32 are announced, so the client is still waiting for 10 when
        // the server closes or holds.
        raw.SetDefault({RawHttpServer::Answer(json, 200, json.size() + 10), 0, GetParam()});
        BrixGm::BrixGmTrackerUrl = raw.Url();
        platform->SetAdvertisingAnswer("ad-id-1", true, "");
        platform->DeliverAdvertisingAnswers();
    }

    RawHttpServer raw;
};

TEST_P(CutOffReportsTest, AreFailuresNotSuccesses) {
    ASSERT_NO_FATAL_FAILURE(StartAgainstTheRawTracker());
    // Empty means not answered yet, which a plain bool could not tell from a reported failure.
    std::optional<bool> abTestUpdated, paymentApproved;
    reporting().UpdateAbTestAttributes(7, 2, [&](bool success) { abTestUpdated = success; });
    reporting().UpdatePushToken("token-1", "one-signal-1");
    if (GetParam() == RawHttpServer::Then::Close) {
        // A payment has no timeout: only a cut-off transfer ends it.
        reporting().Payment(false, "receipt-1", true, 0.99, "USD",
                            [&](bool success, const Engine::Json&) { paymentApproved = success; });
    }
    // The optionals are tested for presence here, not for their value, so a wrong success also
    // ends the wait and fails below.
    ASSERT_TRUE(RunUntil([&] {
        return abTestUpdated &&
               logs.Contains(LogChannel::Error, "Push Attributes Update FAILED!") &&
               logs.Contains(LogChannel::Error,
                             "Player Advertising Id could NOT be updated! Retrying...") &&
               (GetParam() != RawHttpServer::Then::Close || paymentApproved);
    }));
    EXPECT_FALSE(*abTestUpdated);
    EXPECT_TRUE(logs.Contains(LogChannel::Error, "AB Test update FAILED!"));
    // Neither flag may be set, or the token and the id would count as delivered.
    EXPECT_FALSE(BrixGmConfig::IsPushTokenSent());
    EXPECT_FALSE(BrixGmConfig::IsAdvertisingIdUpdated());
    // Filled only in the closing case. The log shows status 200, so the status alone must not
    // approve a payment.
    if (paymentApproved) {
        EXPECT_FALSE(*paymentApproved);
        EXPECT_TRUE(logs.Contains(LogChannel::Error, "Payment REJECTED! responseCode: 200"));
    }
}

INSTANTIATE_TEST_SUITE_P(Transfers, CutOffReportsTest,
                         testing::Values(RawHttpServer::Then::Close, RawHttpServer::Then::Hold),
                         [](const testing::TestParamInfo<RawHttpServer::Then>& info) {
                             return info.param == RawHttpServer::Then::Close ? "CutOff"
                                                                             : "TimedOut";
                         });

}  // namespace
