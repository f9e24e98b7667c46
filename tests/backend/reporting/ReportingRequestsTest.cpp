/*
 * Checks what payment, push token and advertising id reports put on the wire and how they react to
 * the tracker's answers. A test scripts the answers, triggers a report, and runs frames until a
 * request count, a callback, a flag or a log line shows the outcome. Retry gaps are measured on
 * the fake clock. Flags in BrixGmConfig record what has been delivered and keep it from being sent
 * again. Several tests hold back the platform's advertising answer, which decides whether the id
 * can travel with the handshake.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "backend/config/BrixGmConfig.h"
#include "backend/idfa/BrixGmIDFAController.h"
#include "backend/reporting/ReportingFixture.h"
#include "engine/json/Culture.h"

namespace {

using BackendTestSupport::ReportingFixture;
using BackendTestSupport::ScriptedServer;
using BrixelGM::BrixGmConfig;
using BrixelGM::BrixGmIDFAController;
using BrixelGM::Models::IDFAAuthorizationStatus;
using Engine::LogChannel;

constexpr const char* kPayment = "/payment";
constexpr const char* kPush = "/updatePlayerPushAttributes";
constexpr const char* kAdvertiser = "/updatePlayerAdvertiserId";

class ReportingRequestsTest : public ReportingFixture {
protected:
    struct PaymentResult {
        bool called = false;
        bool success = false;
        Engine::Json response;
    };

    // The callback writes through a reference, so the result must outlive the payment. It replaces
    // all three members at once, and called tells an answer of false from no answer.
    BrixelGM::BrixGmReporting::PaymentCallback Record(PaymentResult& result) {
        return [&result](bool success, const Engine::Json& response) {
            result = {true, success, response};
        };
    }
};

TEST_F(ReportingRequestsTest, PaymentWithEmptyReceiptAnswersFalseOnceInitializedAndSendsNothing) {
    CreateController();
    PaymentResult empty, missing;
    reporting().Payment(false, "", true, 1.0, "USD", Record(empty));
    reporting().Payment(false, std::nullopt, true, 1.0, "USD", Record(missing));
    // No frame has run and the handshake answer is only scripted below, so even a payment that is
    // bound to fail must not be answered yet.
    EXPECT_FALSE(empty.called);

    server.SetDefault("/initialize", {200, HandshakeAnswer(R"("settings":"{}")")});
    ASSERT_TRUE(RunUntil([&] { return empty.called && missing.called; }));
    for (const PaymentResult* result : {&empty, &missing}) {
        EXPECT_FALSE(result->success);
        EXPECT_TRUE(result->response.is_null());
    }
    EXPECT_EQ(logs.Count(LogChannel::Error, "Receipt is EMPTY!"), 2u);
    // Gives a request sent by mistake time to arrive; checking the count at once would prove
    // little.
    RunFor(1.0);
    EXPECT_EQ(server.Count(kPayment), 0u);
}

TEST_F(ReportingRequestsTest, PaymentVerdictReachesTheCallback) {
    StartClient();
    // A comma-decimal culture must not leak into the wire format.
    Engine::Culture::SetCurrent(Engine::Culture("de-DE", ",", "."));
    // An empty price or currency means that its field must be left out of the request. Success and
    // hasResponse are separate because a refusal by the server still hands its JSON to the
    // callback.
    struct Case {
        ScriptedServer::Answer answer;
        std::optional<double> price;
        std::optional<std::string> currency;
        bool success;
        bool hasResponse;
        const char* log;
    };
    // Code 0 approves. Status 500 with a body that is not JSON fails with a null response. Status
    // 200 with code 7 fails too, but passes the response on.
    const Case cases[] = {
        {{200, R"({"ServerReturnCode":0,"order":"A1"})"},
         4.99,
         "USD",
         true,
         true,
         "Payment APPROVED!"},
        {{500, "boom"},
         std::nullopt,
         std::nullopt,
         false,
         false,
         "Payment REJECTED! responseCode: 500 errorCode: boom"},
        {{200, R"({"ServerReturnCode":7})"},
         0.5,
         std::nullopt,
         false,
         true,
         "Server Error! ServerReturnCode: 7"},
    };
    // The server keeps the requests of earlier cases, so this index picks the one that belongs to
    // the current case.
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        server.Queue(kPayment, c.answer);
        PaymentResult result;
        reporting().Payment(true, "receipt-1", false, c.price, c.currency, Record(result));
        // Seeing the payment in progress first gives the later check meaning: the flag was set and
        // has been cleared by the time the callback has run.
        ASSERT_TRUE(RunUntil([&] { return reporting().IsPaymentInProgress(); }));
        ASSERT_TRUE(RunUntil([&] { return result.called; }));
        EXPECT_FALSE(reporting().IsPaymentInProgress());
        EXPECT_EQ(result.success, c.success);
        EXPECT_EQ(!result.response.is_null(), c.hasResponse);
        EXPECT_TRUE(logs.Contains(LogChannel::Info, c.log) ||
                    logs.Contains(LogChannel::Error, c.log));

        auto request = server.Requests(kPayment).at(sent++);
        // The order of the fields is compared as well. Price and currency, when present, go
        // between receipt and userInitiated.
        std::vector<std::string> fields{"clientApiVersion", "secretKey",      "gameId",
                                        "playerId",         "isSubscription", "receipt"};
        if (c.price) {
            fields.push_back("price");
        }
        if (c.currency) {
            fields.push_back("currency");
        }
        fields.push_back("userInitiated");
        EXPECT_EQ(FieldNames(request), fields);
        EXPECT_EQ(request.Field("isSubscription"), "1");
        EXPECT_EQ(request.Field("userInitiated"), "0");
        if (c.price) {
            EXPECT_EQ(request.Field("price"), Engine::Culture::Invariant().FormatDouble(*c.price));
        }
    }
    // A literal check beside the formatter's own output: under the culture set above, a leak would
    // give "4,99".
    EXPECT_EQ(server.Requests(kPayment)[0].Field("price"), "4.99");
}

TEST_F(ReportingRequestsTest, PushTokenIsRetriedAfterTenSecondsAndSentOncePerInstallation) {
    StartClient();
    server.Queue(kPush, {500, "down"});
    reporting().UpdatePushToken("token-1", "one-signal-1");
    ASSERT_TRUE(RunUntilCount(kPush, 1));
    // Taken when the failing request has reached the server, so the gap measured below includes
    // handling the answer; the tolerance of 0.1 seconds covers that.
    double failedAt = NowSeconds();
    // This wait uses up 9.9 seconds of fake time and must end without a second request. The next
    // one then needs only about 0.1 more.
    EXPECT_FALSE(RunUntilCount(kPush, 2, 9.9));
    ASSERT_TRUE(RunUntilCount(kPush, 2));
    EXPECT_NEAR(NowSeconds() - failedAt, 10.0, 0.1);
    EXPECT_TRUE(
        logs.Contains(LogChannel::Error, "Push Attributes Update FAILED!\nresponseCode: 500"));
    // The request is counted before its answer has been handled, so the flag needs a wait of its
    // own.
    ASSERT_TRUE(RunUntil([] { return BrixGmConfig::IsPushTokenSent(); }));

    auto request = server.Requests(kPush)[1];
    // The second argument of UpdatePushToken does not appear among the fields.
    EXPECT_EQ(FieldNames(request), (std::vector<std::string>{"clientApiVersion", "secretKey",
                                                             "gameId", "playerId", "pushToken"}));
    EXPECT_EQ(request.Field("pushToken"), "token-1");

    // Even a different token is refused: the sent flag stands for the installation, not for a
    // certain token.
    reporting().UpdatePushToken("token-2", "one-signal-1");
    ASSERT_TRUE(RunUntil(
        [&] { return logs.Contains(LogChannel::Error, "PushToken is ALREADY updated!"); }));
    EXPECT_EQ(server.Count(kPush), 2u);
}

TEST_F(ReportingRequestsTest, AdvertisingIdOnFirstSessionIsRetriedEveryTenSecondsUntilSent) {
    // With the platform's answer held back, the handshake leaves without the id, which makes a
    // separate report necessary.
    platform->SetAdvertisingAnswersWait(true);
    StartClient();
    // Two scripted failures, one by server error and one by missing page, put the success on the
    // third attempt.
    server.Queue(kAdvertiser, {500, ""});
    server.Queue(kAdvertiser, {404, ""});
    platform->SetAdvertisingAnswer("ad-id-1", true, "");
    platform->DeliverAdvertisingAnswers();

    ASSERT_TRUE(RunUntilCount(kAdvertiser, 1));
    for (size_t attempt = 2; attempt <= 3; ++attempt) {
        // Restarted for each attempt, so each gap is checked by itself and a drift cannot add up.
        double failedAt = NowSeconds();
        ASSERT_TRUE(RunUntilCount(kAdvertiser, attempt));
        EXPECT_NEAR(NowSeconds() - failedAt, 10.0, 0.1) << attempt;
    }
    ASSERT_TRUE(RunUntil([] { return BrixGmConfig::IsAdvertisingIdUpdated(); }));
    EXPECT_EQ(
        logs.Count(LogChannel::Error, "Player Advertising Id could NOT be updated! Retrying..."),
        2u);
    auto request = server.Requests(kAdvertiser).back();
    EXPECT_EQ(request.Field("advertiserId"), "ad-id-1");
    EXPECT_EQ(request.Field("playerId"), "1001");
    // Longer than the retry gap of 10 seconds, so a retry loop still running after the success
    // would show up as a fourth request.
    RunFor(15.0);
    EXPECT_EQ(server.Count(kAdvertiser), 3u);
}

TEST_F(ReportingRequestsTest, AdvertisingIdThatTravelledWithTheHandshakeIsNotSentAgain) {
    // Here the platform may answer at once, so the id is ready in time to go with the handshake.
    platform->SetAdvertisingAnswer("ad-id-1", true, "");
    StartClient();
    ASSERT_TRUE(RunUntil(
        [&] { return logs.Contains(LogChannel::Info, "Advertising Id is ALREADY Sent!"); }));
    EXPECT_EQ(server.Requests("/initialize")[0].Field("advertiserId"), "ad-id-1");
    RunFor(1.0);
    EXPECT_EQ(server.Count(kAdvertiser), 0u);
}

TEST_F(ReportingRequestsTest, UnusableAdvertisingIdIsNeverSent) {
    platform->SetAdvertisingAnswersWait(true);
    StartClient();
    // The three forms of no usable id: no value, an empty text, and the marker constant.
    const std::optional<std::string> unusable[] = {std::nullopt, "",
                                                   BrixGmConfig::UnusableAdvertisingId};
    for (const auto& id : unusable) {
        BrixGmConfig::SetAdvertisingId(id);
        reporting().UpdatePlayerAdvertisingId(true);
        // Lets the report act on this id before the next round replaces it.
        RunFrames(3);
    }
    // A usable id on the same path goes out, so the silence above means something.
    BrixGmConfig::SetAdvertisingId("ad-id-1");
    reporting().UpdatePlayerAdvertisingId(true);
    ASSERT_TRUE(RunUntilCount(kAdvertiser, 1));
    RunFor(1.0);
    EXPECT_EQ(server.Count(kAdvertiser), 1u);
    EXPECT_EQ(server.Requests(kAdvertiser)[0].Field("advertiserId"), "ad-id-1");
}

TEST_F(ReportingRequestsTest, FreshTrackingConsentResendsTheIdOnceInitialized) {
    // Set before the controller is created, so the client starts with consent still open and the
    // event below is the change.
    BrixGmIDFAController::IDFAAuthorizationStatus = IDFAAuthorizationStatus::NotDetermined;
    platform->SetAdvertisingAnswersWait(true);
    BrixGmConfig::SetAdvertisingId("ad-id-1");
    server.SetDefault("/initialize", {200, HandshakeAnswer(R"("settings":"{}")")});
    CreateController();
    // Consent comes before the handshake has finished, so the report has to wait for
    // initialization; the log line checked below shows that it did.
    BrixGmIDFAController::AuthorizationStatusChanged.Invoke(IDFAAuthorizationStatus::Authorized);

    ASSERT_TRUE(RunUntilCount(kAdvertiser, 1));
    EXPECT_TRUE(logs.Contains(LogChannel::Error,
                              "[ReportAdvertisingIdCoroutine]: Brixel GM is NOT initialized yet!"));
    // The handshake carried the id, yet consent sends it again.
    EXPECT_EQ(server.Requests("/initialize")[0].Field("advertiserId"), "ad-id-1");
    EXPECT_EQ(server.Requests(kAdvertiser)[0].Field("advertiserId"), "ad-id-1");

    // The handler detached itself after the first change.
    BrixGmIDFAController::AuthorizationStatusChanged.Invoke(IDFAAuthorizationStatus::Authorized);
    RunFor(1.0);
    EXPECT_EQ(server.Count(kAdvertiser), 1u);
}

}  // namespace
