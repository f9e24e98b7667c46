/*
 * Runs the curl web client against a loopback HTTP server and checks both ends of the exchange.
 * The fixture registers three routes: one records what arrived, one answers with status 500, and
 * one parks its handler on a gate until the test opens it. Handlers run beside the test, so the
 * recorded request is written and read under a mutex. A test sends a request, polls the client
 * until a condition holds, and then inspects the request or the record. The gate lets a test act
 * at a moment when requests are known to be in flight.
 */
#include "engine/web/WebClient.h"

#include "engine/backends/curl/CurlWebClient.h"

#include <gtest/gtest.h>

#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/StaticState.h"
#include "engine/web/HandlerGate.h"
#include "support/web/LoopbackServer.h"
#include "engine/web/PollUntil.h"

namespace {

using Engine::CurlWebClient;
using Engine::WebClient;
using Engine::WebForm;
using Engine::WebRequest;
using WebTestSupport::HandlerGate;
using WebTestSupport::LoopbackServer;
using WebTestSupport::PollUntil;
using WebTestSupport::PollUntilDone;

using Fields = std::vector<std::pair<std::string, std::string>>;

// What the server saw of the last request.
struct SeenRequest {
    httplib::Headers headers;
    httplib::Params params;
    Fields fields;  // the body's pairs in wire order, decoded by the server library
};

// Rebuilds the pairs from the raw body, because the server's params are a multimap sorted by name
// and lose the wire order. The body is split at '&' before anything is decoded, so an encoded %26
// inside a value does not split its pair. The flag true makes '+' decode to a space.
Fields DecodeInOrder(const std::string& body) {
    Fields fields;
    httplib::detail::split(
        body.data(), body.data() + body.size(), '&', [&](const char* begin, const char* end) {
            const std::string pair(begin, end);
            const auto equals = pair.find('=');
            fields.emplace_back(httplib::detail::decode_url(pair.substr(0, equals), true),
                                httplib::detail::decode_url(pair.substr(equals + 1), true));
        });
    return fields;
}

// A header that was not sent gives the empty string, so tests compare with "" to check that it is
// absent. Names match without regard to case, as httplib's header map does.
std::string Header(const httplib::Headers& headers, const std::string& name) {
    const auto found = headers.find(name);
    return found == headers.end() ? "" : found->second;
}

// Adds the fields one by one in the given order and keeps repeated names, which a map would merge
// or reorder.
WebForm MakeForm(const Fields& fields) {
    WebForm form;
    for (const auto& [name, value] : fields) {
        form.AddField(name, value);
    }
    return form;
}

class WebClientTest : public ::testing::Test {
protected:
    // Routes are registered before Start(), so the server knows them when the first request comes
    // in. The handlers capture this and use the mutex, the record and the gate.
    WebClientTest() {
        _server.Http().Post("/echo", [this](const httplib::Request& request, httplib::Response&) {
            std::lock_guard lock(_mutex);
            // The response is left untouched, and httplib then answers 200 with an empty body.
            _seen = {request.headers, request.params, DecodeInOrder(request.body)};
        });
        _server.Http().Post("/fail", [](const httplib::Request&, httplib::Response& response) {
            response.status = 500;
            response.set_content("backend broke", "text/plain");
        });
        _server.Http().Post("/held", [this](const httplib::Request&, httplib::Response& response) {
            _gate.Pass();
            response.set_content("released", "text/plain");
        });
        _server.Start();
    }
    // Handlers still held would keep the server from stopping.
    ~WebClientTest() override { _gate.Open(); }

    // The caller has to keep the returned pointer for as long as it wants the answer: dropping the
    // last reference takes the request out of the client.
    std::shared_ptr<WebRequest> Send(const std::string& path, WebForm form = {}) {
        auto request = std::make_shared<WebRequest>(_server.Url(path), std::move(form));
        _client.Send(request);
        return request;
    }

    // Returns a copy made under the lock, so the test can read it while the server is free to
    // handle another request.
    SeenRequest Seen() {
        std::lock_guard lock(_mutex);
        return _seen;
    }

    // The mutex, the record and the gate are declared before the server and so destroyed after it;
    // its handlers use them until it has stopped.
    std::mutex _mutex;
    SeenRequest _seen;
    HandlerGate _gate;
    LoopbackServer _server;
    CurlWebClient _client;  // last, so that its connections close before the server stops
};

TEST_F(WebClientTest, FormFieldsArriveDecodedAndInOrder) {
    // Covers the separators of the form encoding, UTF-8 text, an empty value, a repeated name and
    // the unreserved characters. The "lang" literal is split before the 'e' because a hex escape
    // takes in as many hex digits as follow it, and 'e' is one.
    const Fields fields = {
        {"secretKey", "s3cr3t value"},
        {"gameId", "42"},
        {"symbols", "a&b=c+d%e/f?g#h"},
        {"lang",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x9C\x93"},
        {"empty", ""},
        {"gameId", "repeated"},
        {"unreserved-._~", "AZaz09-._~"},
    };
    auto request = Send("/echo", MakeForm(fields));
    ASSERT_TRUE(PollUntilDone(_client, *request));

    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_EQ(request->Error(), "");
    const SeenRequest seen = Seen();
    EXPECT_EQ(seen.fields, fields);
    // The server's own form parser agrees.
    EXPECT_EQ(seen.params.find("symbols")->second, "a&b=c+d%e/f?g#h");
    // Both values of the repeated name survive; neither replaces the other.
    EXPECT_EQ(seen.params.count("gameId"), 2u);
    EXPECT_EQ(Header(seen.headers, "Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(WebClientTest, SwitchesDecideChunkingAndContinueExpectation) {
    struct Case {
        bool chunked;
        bool httpContinue;
    };
    // Over 1 KiB, where curl would ask for 100-continue on its own.
    const Fields fields = {{"payload", std::string(4000, 'x')}, {"after", "y"}};
    // The four rows are the full combination of the two switches, so neither may influence the
    // header of the other.
    for (const Case c :
         {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message()
                     << "chunked " << c.chunked << ", continue " << c.httpContinue);
        auto request = std::make_shared<WebRequest>(_server.Url("/echo"), MakeForm(fields));
        // The first case leaves the defaults alone.
        if (c.chunked) {
            request->SetChunkedTransfer(true);
        }
        if (c.httpContinue) {
            request->SetUseHttpContinue(true);
        }
        _client.Send(request);
        ASSERT_TRUE(PollUntilDone(_client, *request));

        EXPECT_EQ(request->ResponseCode(), 200);
        const SeenRequest seen = Seen();
        EXPECT_EQ(seen.fields, fields);
        // A body is framed either by chunks or by a Content-Length, so exactly one of the two
        // headers is expected in each case.
        EXPECT_EQ(Header(seen.headers, "Transfer-Encoding"), c.chunked ? "chunked" : "");
        EXPECT_EQ(seen.headers.count("Content-Length"), c.chunked ? 0u : 1u);
        EXPECT_EQ(Header(seen.headers, "Expect"), c.httpContinue ? "100-continue" : "");
    }
}

// An HTTP error still counts as a completed exchange: the status and the body are delivered, the
// error text stays empty and the client lets go of the request.
TEST_F(WebClientTest, ErrorStatusIsAResponseNotATransportError) {
    auto request = Send("/fail");
    ASSERT_TRUE(PollUntilDone(_client, *request));

    EXPECT_EQ(request->ResponseCode(), 500);
    EXPECT_EQ(request->Error(), "");
    EXPECT_EQ(request->Text(), "backend broke");
    EXPECT_FALSE(request->KeepWaiting());
    EXPECT_EQ(_client.InFlight(), 0u);
}

TEST_F(WebClientTest, TransportFailuresGiveErrorTextAndNoStatus) {
    auto timedOut = std::make_shared<WebRequest>(_server.Url("/held"), WebForm{});
    timedOut->SetTimeout(1);
    auto refused = std::make_shared<WebRequest>(
        "http://127.0.0.1:" + std::to_string(WebTestSupport::UnusedPort()) + "/", WebForm{});
    auto malformed = std::make_shared<WebRequest>("nonsense://", WebForm{});
    // The three requests run at the same time in one client, so this also shows that one failure
    // does not disturb the others.
    for (const auto& request : {timedOut, refused, malformed}) {
        _client.Send(request);
    }
    // Waits for the client to be empty rather than for a single request, since the three fail at
    // different moments.
    ASSERT_TRUE(PollUntil(_client, [&] { return _client.InFlight() == 0; }));

    for (const auto& request : {timedOut, refused, malformed}) {
        SCOPED_TRACE(request->Url());
        EXPECT_TRUE(request->IsDone());
        EXPECT_NE(request->Error(), "");
        // Zero means that no status line was received, which tells a transport failure from an
        // HTTP error such as 500.
        EXPECT_EQ(request->ResponseCode(), 0);
    }
    EXPECT_NE(timedOut->Error().find("timed out"), std::string::npos) << timedOut->Error();
}

TEST_F(WebClientTest, PollReturnsWhileTheServerHoldsTheRequest) {
    auto request = Send("/held");
    // Polls go on returning while the handler is parked on the gate.
    ASSERT_TRUE(PollUntil(_client, [&] { return _gate.Arrived() == 1; }));
    // The handler is known to be parked by now, so the request cannot finish during these ten
    // polls, and a Poll() that waited for the answer would hang here.
    for (int frame = 0; frame < 10; ++frame) {
        _client.Poll();
        EXPECT_TRUE(request->KeepWaiting());
    }
    EXPECT_EQ(_client.InFlight(), 1u);

    _gate.Open();
    ASSERT_TRUE(PollUntilDone(_client, *request));
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_EQ(request->Text(), "released");
}

TEST_F(WebClientTest, AbortingOrDroppingAnInFlightRequestTakesItOut) {
    auto aborted = Send("/held");
    auto dropped = Send("/held");
    auto kept = Send("/held");
    // Waits until all three have reached their handlers, so that what follows acts on requests the
    // server is already working on.
    ASSERT_TRUE(PollUntil(_client, [&] { return _gate.Arrived() == 3; }));

    aborted->Abort();
    EXPECT_TRUE(aborted->IsDone());
    EXPECT_FALSE(aborted->KeepWaiting());
    EXPECT_EQ(aborted->Error(), "Request aborted");
    dropped.reset();
    // Three were sent; the aborted and the dropped one are gone without another poll, which leaves
    // one.
    EXPECT_EQ(_client.InFlight(), 1u);

    _gate.Open();
    ASSERT_TRUE(PollUntilDone(_client, *kept));
    EXPECT_EQ(kept->ResponseCode(), 200);
    // Opening the gate also releases the aborted request's handler, and its late answer must not
    // overwrite the abort message.
    EXPECT_EQ(aborted->Error(), "Request aborted");
}

// Uses the process-wide client instead of the fixture's. Resetting static state while a request is
// parked has to finish that request with an error, or code waiting on it would wait forever.
TEST_F(WebClientTest, ResettingStaticStateEndsRequestsOfTheSharedClient) {
    auto request = std::make_shared<WebRequest>(_server.Url("/held"), WebForm{});
    WebClient::Instance().Send(request);
    ASSERT_TRUE(PollUntil(WebClient::Instance(), [&] { return _gate.Arrived() == 1; }));

    Engine::StaticState::ResetAll();
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Error(), "Web client shut down");
    // Instance() stays usable after the reset and starts with nothing in flight.
    EXPECT_EQ(WebClient::Instance().InFlight(), 0u);
}

TEST_F(WebClientTest, MisuseIsRefusedClearly) {
    auto request = Send("/echo");
    EXPECT_THROW(_client.Send(request), std::logic_error);
    ASSERT_TRUE(PollUntilDone(_client, *request));
    // A request is good for one send: it is refused while in flight and also after it has
    // finished.
    EXPECT_THROW(_client.Send(request), std::logic_error);
    EXPECT_THROW(_client.Send(nullptr), std::invalid_argument);
    EXPECT_THROW(WebRequest("http://127.0.0.1/", {}).SetTimeout(-1), std::invalid_argument);
}

}  // namespace
