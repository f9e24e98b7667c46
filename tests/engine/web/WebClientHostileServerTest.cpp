/*
 * Checks how the curl-backed client reports answers that break off, never end or outgrow the size
 * cap. A raw loopback server sends a prepared reply, the client is polled until the request is
 * done, and the failure kind, the error text and the amount of text kept are then compared. The
 * parameterised suite takes its replies from a table. Two plain tests add a raised cap and
 * failures that happen before any HTTP answer exists.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backends/curl/CurlWebClient.h"
#include "support/web/LoopbackServer.h"
#include "engine/web/PollUntil.h"
#include "support/web/RawHttpServer.h"
#include "engine/web/WebClient.h"

namespace {

using Engine::CurlWebClient;
using Engine::WebClient;
using Engine::WebFailure;
using Engine::WebRequest;
using WebTestSupport::PollUntilDone;
using WebTestSupport::RawHttpServer;

constexpr const char* kJson = R"({"ServerReturnCode":0})";
constexpr size_t kCap = WebRequest::DefaultMaxResponseBytes;

// Rows that give only three initialisers run with the default cap.
struct HostileAnswer {
    const char* name;
    RawHttpServer::Reply reply;
    WebFailure failure;
    size_t maxResponseBytes = kCap;
};

class WebClientHostileServerTest : public testing::TestWithParam<HostileAnswer> {
protected:
    // A one-second timeout that lasts 50 ms.
    WebClientHostileServerTest() { _client.SetTimeoutScale(0.05); }

    RawHttpServer _server;
    CurlWebClient _client;  // last, so that its connections close before the server stops
};

// Whatever arrived of the answer, a transfer that did not end cleanly is a transport
// error: a caller that checks the status and the body alone would take these for success.
TEST_P(WebClientHostileServerTest, FailsTheTransferWithAReasonAndBoundedMemory) {
    _server.SetDefault(GetParam().reply);
    auto request = std::make_shared<WebRequest>(_server.Url("/answer"), Engine::WebForm{});
    request->SetTimeout(1);
    request->SetMaxResponseBytes(GetParam().maxResponseBytes);
    _client.Send(request);
    // The checks below mean something only for a finished request, so a request that never ends
    // stops the test here.
    ASSERT_TRUE(PollUntilDone(_client, *request));

    EXPECT_EQ(request->Failure(), GetParam().failure);
    EXPECT_NE(request->Error(), "");
    // Even an endless body may not push the kept text past the limit in force, which is 3 * kCap
    // in the row that raises it.
    EXPECT_LE(request->Text().size(), GetParam().maxResponseBytes);
}

// One byte past the default cap, the shortest body that has to be refused.
const std::string kOverTheCap(kCap + 1, 'x');

// The JSON is 22 bytes long but announced as 100, so 78 are still owed when the server holds or
// closes: holding runs into the 50 ms timeout, closing is a cut-off. 400 << 20 announces 400 MiB.
// The lambda turns a row's name into its test name, which gtest requires to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, WebClientHostileServerTest,
    testing::Values(
        HostileAnswer{"WholeJsonShortOfItsLengthThenHeld",
                      {RawHttpServer::Answer(kJson, 200, 100), 0, RawHttpServer::Then::Hold},
                      WebFailure::TimedOut},
        HostileAnswer{"WholeJsonShortOfItsLengthThenClosed",
                      {RawHttpServer::Answer(kJson, 200, 100), 0, RawHttpServer::Then::Close},
                      WebFailure::CutOff},
        HostileAnswer{
            "ClosedWithoutAnswer", {"", 0, RawHttpServer::Then::Close}, WebFailure::CutOff},
        HostileAnswer{"EndlessBody",
                      {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", RawHttpServer::Endless},
                      WebFailure::TooLarge},
        HostileAnswer{"EndlessBodyUnderALargerCap",
                      {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", RawHttpServer::Endless},
                      WebFailure::TooLarge,
                      3 * kCap},
        HostileAnswer{
            "OneByteOverTheCap", {RawHttpServer::Answer(kOverTheCap)}, WebFailure::TooLarge},
        HostileAnswer{"HugeAnnouncedLength",
                      {RawHttpServer::Answer("", 200, size_t{400} << 20), RawHttpServer::Endless},
                      WebFailure::TooLarge}),
    [](const testing::TestParamInfo<HostileAnswer>& info) { return std::string(info.param.name); });

// Counterpart of the OneByteOverTheCap row: the same kCap + 1 bytes arrive whole once the request
// allows 2 * kCap.
TEST(WebClientAnswerSize, ARequestMayAskForMoreThanTheDefaultCap) {
    RawHttpServer server;
    const std::string body(kCap + 1, 'x');
    server.SetDefault({RawHttpServer::Answer(body)});
    CurlWebClient client;
    auto request = std::make_shared<WebRequest>(server.Url("/answer"), Engine::WebForm{});
    request->SetMaxResponseBytes(2 * kCap);
    client.Send(request);
    ASSERT_TRUE(PollUntilDone(client, *request));
    EXPECT_EQ(request->Error(), "");
    EXPECT_EQ(request->Failure(), WebFailure::None);
    EXPECT_EQ(request->Text(), body);
}

TEST(WebClientFailures, NameWhatWentWrong) {
    RawHttpServer server;  // answers nothing: the connection closes before a reply
    CurlWebClient client;
    struct Case {
        std::string url;
        WebFailure failure;
    };
    // The top-level domain .invalid is reserved and never resolves, so the second case needs no
    // particular network setup.
    const std::vector<Case> cases = {
        {"http://127.0.0.1:" + std::to_string(WebTestSupport::UnusedPort()) + "/",
         WebFailure::ConnectionRefused},
        {"http://gm-host.invalid/", WebFailure::HostNotFound},
        {"nonsense://", WebFailure::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto request = std::make_shared<WebRequest>(c.url, Engine::WebForm{});
        client.Send(request);
        ASSERT_TRUE(PollUntilDone(client, *request));
        EXPECT_EQ(request->Failure(), c.failure);
        EXPECT_NE(request->Error(), "");
    }
}

}  // namespace
