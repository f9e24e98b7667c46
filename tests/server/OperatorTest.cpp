#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "RawConnection.h"
#include "ServerHarness.h"

namespace ServerTests {
namespace {

using namespace std::chrono_literals;

std::string Get(const std::string& path) {
    return fmt::format("GET {} HTTP/1.1\r\nHost: gm\r\n\r\n", path);
}

std::string PostRequest(const std::string& path, const std::string& form) {
    return fmt::format(
        "POST {} HTTP/1.1\r\nHost: gm\r\nContent-Type: application/x-www-form-urlencoded\r\n"
        "Content-Length: {}\r\n\r\n{}",
        path, form.size(), form);
}

std::string Handshake(const std::string& device) {
    return PostRequest("/initialize", ServerHarness::Encode(ServerHarness::HandshakeForm(device)));
}

// The value of one sample line of the Prometheus text, or -1 when missing.
double Sample(const std::string& metrics, const std::string& name) {
    const std::size_t at = metrics.find("\n" + name + " ");
    return at == std::string::npos ? -1 : std::stod(metrics.substr(at + name.size() + 2));
}

TEST(Operator, HealthAnswersWhileTheStoreDoes) {
    ServerHarness server;
    RawConnection connection(server.Port());
    connection.Send(Get("/healthz"));
    const auto answer = connection.Read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "ok\n");
    // The same connection carries a request after it.
    connection.Send(Handshake("device-a"));
    const auto handshake = connection.Read();
    ASSERT_TRUE(handshake);
    EXPECT_EQ(handshake->Code(), 0);
}

TEST(Operator, HealthFailsWhenTheStoreCannotBeRead) {
    ServerHarness server;
    if (server.store.StoreKind() != StoreKind::Sqlite) {
        GTEST_SKIP() << "overwrites the SQLite file";
    }
    ASSERT_GT(server.Handshake("device-a"), 0);
    // Another process overwrites the database and its journal with junk.
    for (const std::string suffix : {"", "-wal", "-shm"}) {
        std::ofstream(server.store.Location() + suffix, std::ios::trunc) << std::string(4096, 'x');
    }
    RawConnection connection(server.Port());
    connection.Send(Get("/healthz"));
    const auto answer = connection.Read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 503);
}

TEST(Operator, MetricsCountRequestsByPathAndStatusAndNeverEchoAPath) {
    ServerHarness server;
    for (const std::string& request : {Handshake("device-a"), Handshake("device-b"),
                                       Get("/initialize"), PostRequest("/nowhere%0Aevil", "a=1")}) {
        RawConnection connection(server.Port());
        connection.Send(request);
        ASSERT_TRUE(connection.Read()) << request;
    }
    RawConnection connection(server.Port());
    connection.Send(Get("/metrics"));
    const auto answer = connection.Read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_NE(answer->headers.find("content-type: text/plain; version=0.0.4"), std::string::npos);
    const std::string& text = "\n" + answer->body;
    EXPECT_EQ(Sample(text, R"(gm_requests_total{path="/initialize",status="200"})"), 2);
    EXPECT_EQ(Sample(text, R"(gm_requests_total{path="/initialize",status="405"})"), 1);
    EXPECT_EQ(Sample(text, R"(gm_requests_total{path="other",status="404"})"), 1);
    EXPECT_EQ(text.find("evil"), std::string::npos);
    EXPECT_EQ(Sample(text, "gm_request_duration_seconds_count"), 4);
    EXPECT_EQ(Sample(text, R"(gm_request_duration_seconds_bucket{le="+Inf"})"), 4);
    // This connection is open while the answer is made.
    EXPECT_GE(Sample(text, "gm_open_connections"), 1);
    EXPECT_EQ(Sample(text, "gm_store_errors_total"), 0);
}

TEST(Operator, UnknownMethodsAreNotAllowed) {
    ServerHarness server;
    struct Case {
        std::string request;
        int status;
        int code;
        std::string allow;
    };
    const std::vector<Case> cases = {
        {"BREW /initialize HTTP/1.1\r\nHost: gm\r\n\r\n", 405, 7, "post"},
        {"PUT /initialize HTTP/1.1\r\nHost: gm\r\nContent-Length: 3\r\n\r\nabc", 405, 7, "post"},
        {"POST /metrics HTTP/1.1\r\nHost: gm\r\nContent-Length: 3\r\n\r\nabc", 405, 7, "get"},
        {"BREW /nowhere HTTP/1.1\r\nHost: gm\r\n\r\n", 404, 6, ""},
    };
    for (const Case& c : cases) {
        RawConnection connection(server.Port());
        connection.Send(c.request);
        const auto answer = connection.Read();
        ASSERT_TRUE(answer) << c.request;
        EXPECT_EQ(answer->status, c.status) << c.request;
        EXPECT_EQ(answer->Code(), c.code) << c.request;
        if (!c.allow.empty()) {
            EXPECT_NE(answer->headers.find("allow: " + c.allow), std::string::npos)
                << answer->headers;
        }
    }
}

// One host holding every connection it may still leaves room for others.
TEST(Operator, OneAddressCannotTakeEveryConnection) {
    ServerHarness server({.maxConnectionsPerAddress = 3});
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<RawConnection>(server.Port(), "127.0.0.1"));
        held.back()->Send(Handshake("held-" + std::to_string(i)));
        ASSERT_TRUE(held.back()->Read()) << i;
    }
    RawConnection refused(server.Port(), "127.0.0.1");
    EXPECT_TRUE(refused.ClosedWithin(5s));

    RawConnection other(server.Port(), "127.0.0.2");
    other.Send(Handshake("other"));
    const auto answer = other.Read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Code(), 0);

    // A slot given back is taken again.
    held.pop_back();
    for (int attempt = 0;; ++attempt) {
        RawConnection again(server.Port(), "127.0.0.1");
        again.Send(Handshake("again"));
        const auto reply = again.Read();
        if (reply || attempt == 50) {
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->Code(), 0);
            break;
        }
        std::this_thread::sleep_for(20ms);
    }
}

// Stopping closes idle connections at once, lets a request in flight finish
// and cuts off what is not done by the deadline.
TEST(Operator, StoppingFinishesRequestsInFlightWithinTheDeadline) {
    auto server = std::make_unique<ServerHarness>(
        GmServer::HttpLimits{.requestTimeout = 20s, .shutdownTimeout = 1500ms});
    RawConnection idle(server->Port());
    idle.Send(Handshake("idle"));
    ASSERT_TRUE(idle.Read());
    RawConnection finishing(server->Port());
    RawConnection stalled(server->Port());
    const std::string request = Handshake("finishing");
    finishing.Send(request.substr(0, request.size() - 5));
    stalled.Send(request.substr(0, request.size() - 5));
    // Both requests have begun before the stop.
    std::this_thread::sleep_for(200ms);

    server->Server().Stop();
    EXPECT_TRUE(idle.ClosedWithin(1s));
    finishing.Send(request.substr(request.size() - 5));
    const auto answer = finishing.Read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Code(), 0);
    EXPECT_NE(answer->headers.find("connection: close"), std::string::npos) << answer->headers;
    // Only the shutdown deadline can close it this soon: its own is 20 s.
    EXPECT_TRUE(stalled.ClosedWithin(10s));
}

}  // namespace
}  // namespace ServerTests
