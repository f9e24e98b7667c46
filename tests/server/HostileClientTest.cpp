#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "BoundedJson.h"
#include "RawConnection.h"
#include "ServerHarness.h"

namespace ServerTests {
namespace {

using namespace std::chrono_literals;
using GmServer::MaxJsonMembers;

// Carries its own CRLF, so it can be spliced between other header lines; each request adds the
// blank line that ends the headers.
constexpr const char* FormType = "Content-Type: application/x-www-form-urlencoded\r\n";

// Depth 3 with no inner text gives [[[]]], so the result is valid JSON from depth 1 up and only
// its nesting can be objected to.
std::string Nested(int depth, const std::string& inner = "") {
    return std::string(static_cast<std::size_t>(depth), '[') + inner +
           std::string(static_cast<std::size_t>(depth), ']');
}

TEST(HostileClient, DeeplyNestedJsonFieldsAreRefused) {
    // Form encoding turns each bracket into three bytes, so 200000 levels take about 1.2 MB. The 4
    // MiB limit lets such a body reach the depth check instead of being refused for its size.
    ServerHarness server({.maxBodyBytes = 4 << 20});
    const std::int64_t player = server.Handshake("device-a");
    const auto session = [&](const std::string& impressions) {
        return ServerHarness::PlayerForm(player,
                                         {{"duration", "3"}, {"impressionData", impressions}});
    };
    const auto progress = [&](const std::string& records) {
        return ServerHarness::PlayerForm(player, {{"progress", records}});
    };
    const std::string record = R"({"stepName":"L001","stepCount":1,"stepDuration":3,"status":1})";
    struct Case {
        std::string name;
        std::string path;
        Form form;
        int code;
    };
    // The wrapping object counts as a level: 1 + 63 arrays make the 64 that pass, 1 + 64 make 65
    // and fail. In the third case the record's closing brace is cut off so that x can be added as
    // one more member, then }] closes record and list.
    const std::vector<Case> cases = {
        {"deep impression data", "/updateSession",
         session(R"({"impressionDataList":)" + Nested(200000) + "}"), 1},
        {"deep progress", "/updatePlayerProgress", progress(Nested(200000)), 1},
        {"deep member of a progress record", "/updatePlayerProgress",
         progress("[" + record.substr(0, record.size() - 1) + R"(,"x":)" + Nested(200000) + "}]"),
         1},
        // 64 levels in all, the most that is taken.
        {"impression data at the limit", "/updateSession",
         session(R"({"impressionDataList":)" + Nested(63) + "}"), 0},
        {"impression data one past the limit", "/updateSession",
         session(R"({"impressionDataList":)" + Nested(64) + "}"), 1},
    };
    for (const Case& c : cases) {
        const Reply reply = server.Post(c.path, c.form);
        EXPECT_EQ(reply.Code(), c.code) << c.name << ": " << reply.body.substr(0, 200);
        // Code 1 alone would not show why a request was refused; the text ties the refusal to the
        // depth.
        if (c.code != 0) {
            EXPECT_EQ(reply.status, 400) << c.name;
            EXPECT_NE(reply.body.find("nests deeper than 64 levels"), std::string::npos)
                << c.name << ": " << reply.body.substr(0, 200);
        }
    }
    // Only the case at the limit is accepted, so there is one session row, and no refused progress
    // request may leave a tally behind.
    EXPECT_EQ(server.Count("sessions"), 1);
    EXPECT_EQ(server.Count("progress_tallies"), 0);
}

// An object of `count` members "k0", "k1", ... after the given first members.
std::string Members(std::string first, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        first += ",\"k" + std::to_string(i) + "\":0";
    }
    return "{" + first + "}";
}

TEST(HostileClient, JsonObjectsOfTooManyMembersAreRefused) {
    ServerHarness server({.maxBodyBytes = 4 << 20});
    const std::int64_t player = server.Handshake("device-a");
    const std::string record = R"("stepName":"L001","stepCount":1,"stepDuration":3,"status":1)";
    const auto progress = [&](std::size_t extra) {
        return ServerHarness::PlayerForm(player,
                                         {{"progress", "[" + Members(record, extra) + "]"}});
    };
    // Four members of its own and the rest up to the limit; then one more; then 100k.
    EXPECT_EQ(server.Post("/updatePlayerProgress", progress(MaxJsonMembers - 4)).Code(), 0);
    for (const std::size_t extra : {MaxJsonMembers - 3, std::size_t{100000}}) {
        const Reply reply = server.Post("/updatePlayerProgress", progress(extra));
        EXPECT_EQ(reply.status, 400) << extra;
        EXPECT_NE(reply.body.find("has an object of more than 256 members"), std::string::npos)
            << reply.body.substr(0, 200);
    }
    EXPECT_EQ(server.Count("progress_tallies"), 1);
}

// Every request the headers already condemn, and every body that cannot be
// read, gets its own code; the service keeps serving afterwards.
TEST(HostileClient, UnreadableBodiesAreRefusedEachWithItsOwnCode) {
    // The encoded handshake is well under 1024 bytes, so the valid cases fit while a declared
    // 1000000000 does not.
    ServerHarness server({.maxBodyBytes = 1024});
    const std::string form = ServerHarness::Encode(ServerHarness::HandshakeForm("device-a"));
    const std::string start = "POST /initialize HTTP/1.1\r\nHost: gm\r\n";
    const std::string length = "Content-Length: " + std::to_string(form.size()) + "\r\n";
    // Every name is distinct, so the number of lines is tested and not the handling of repeated
    // names.
    const auto headers = [](int count) {
        std::string lines;
        for (int i = 0; i < count; ++i) {
            lines += "X-Extra-" + std::to_string(i) + ": x\r\n";
        }
        return lines;
    };
    // With Host and the two below, 64 header lines in all: the most that is taken.
    const std::string mostHeaders = headers(61);
    struct Case {
        std::string name;
        std::string request;
        // Set for the cases with no length or too few bytes: closing the sending side tells the
        // server that the rest is missing, not merely late.
        bool endSending;
        int status;
        int code;
    };
    // Chunk sizes are written in hex, and a chunk of size 0 ends the body. The truncated case
    // declares 500 bytes and sends 20. Thirty nines cannot fit in 64 bits, whose largest value has
    // 20 digits, and must count as too large (413), not as malformed (400). X-One-More brings the
    // header lines to 65.
    const std::vector<Case> cases = {
        {"well formed", start + FormType + length + "\r\n" + form, false, 200, 0},
        {"chunked",
         start + FormType + "Transfer-Encoding: chunked\r\n\r\n" +
             fmt::format("{:x}\r\n{}\r\n0\r\n\r\n", form.size(), form),
         false, 200, 0},
        {"no length", start + FormType + "\r\n" + form, true, 411, 9},
        {"bad chunk size", start + FormType + "Transfer-Encoding: chunked\r\n\r\nzz\r\nab\r\n",
         false, 400, 11},
        {"truncated body", start + FormType + "Content-Length: 500\r\n\r\n" + form.substr(0, 20),
         true, 400, 11},
        {"malformed length", start + FormType + "Content-Length: 12abc\r\n\r\n" + form, false, 400,
         11},
        {"two lengths", start + FormType + length + length + "\r\n" + form, false, 400, 11},
        {"length and chunked", start + FormType + length + "Transfer-Encoding: chunked\r\n\r\n",
         false, 400, 11},
        {"declared length over the limit", start + FormType + "Content-Length: 1000000000\r\n\r\n",
         false, 413, 5},
        {"declared length past 64 bits",
         start + FormType + "Content-Length: " + std::string(30, '9') + "\r\n\r\n", false, 413, 5},
        {"gzip body", start + FormType + length + "Content-Encoding: gzip\r\n\r\n" + form, false,
         415, 10},
        {"brotli body", start + FormType + length + "Content-Encoding: br\r\n\r\n" + form, false,
         415, 10},
        {"compressed transfer", start + FormType + "Transfer-Encoding: gzip, chunked\r\n\r\n",
         false, 415, 10},
        {"multipart",
         start + "Content-Type: multipart/form-data; boundary=xx\r\n" + length +
             "\r\n--xx\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n"
             "--xx--\r\n",
         false, 415, 8},
        {"most headers", start + mostHeaders + FormType + length + "\r\n" + form, false, 200, 0},
        {"one header too many",
         start + mostHeaders + "X-One-More: x\r\n" + FormType + length + "\r\n" + form, false, 431,
         12},
        {"header flood", start + headers(100000) + FormType + length + "\r\n" + form, false, 431,
         12},
        {"header line too long", start + "X-Long: " + std::string(20000, 'x') + "\r\n\r\n", false,
         431, 12},
    };
    for (const Case& c : cases) {
        // A new connection for each case, since unread bytes of a refused request could be taken
        // for the start of the next one.
        RawConnection connection(server.Port());
        // The result is left unchecked: the server may answer and stop taking bytes before a long
        // request, such as the one with 100000 headers, is fully sent.
        connection.Send(c.request);
        if (c.endSending) {
            connection.EndSending();
        }
        const auto answer = connection.Read();
        // The checks below dereference the answer, so a missing one has to end the test here.
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->status, c.status) << c.name;
        EXPECT_EQ(answer->Code(), c.code) << c.name << ": " << answer->json.dump();
        // A missing Error reads as "x" and passes; only an empty one fails.
        EXPECT_NE(answer->json.value("Error", "x"), "") << c.name;
    }
    // One device must get the same player id twice, which also shows that the server still
    // answers.
    EXPECT_EQ(server.Handshake("device-b"), server.Handshake("device-b"));
}

TEST(HostileClient, EndlessChunkedBodyIsCutOffAtTheLimit) {
    // Chunks carry 16384 bytes, so four fill the 64 KiB exactly and the fifth goes past it. No
    // closing zero chunk is sent, so the 413 cannot come from a body that was read to its end.
    ServerHarness server({.maxBodyBytes = 64 * 1024});
    RawConnection connection(server.Port());
    ASSERT_TRUE(connection.Send(std::string("POST /initialize HTTP/1.1\r\nHost: gm\r\n") +
                                FormType + "Transfer-Encoding: chunked\r\n\r\n"));
    const std::string chunk = fmt::format("{:x}\r\n{}\r\n", 16384, std::string(16384, 'x'));
    // Far more than the service reads: it answers long before all is sent.
    constexpr std::size_t Offered = 100 << 20;
    std::size_t sent = 0;
    std::string pending;
    // Sending must not block here: once the server stops reading, the socket buffers fill up and a
    // blocking send would wait instead of noticing the answer.
    while (sent < Offered && !connection.Readable(0ms)) {
        if (pending.empty()) {
            pending = chunk;
        }
        // The kernel may take only part of a chunk; keeping the rest in pending preserves the
        // chunk framing across calls.
        const std::size_t took = connection.SendSome(pending);
        pending.erase(0, took);
        sent += took;
        // With the buffers full, wait up to 10 ms for the answer rather than spin.
        if (took == 0 && !connection.Readable(10ms)) {
            continue;
        }
    }
    const auto answer = connection.Read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 413);
    EXPECT_EQ(answer->Code(), 5);
    // Holds only if an answer ended the loop before all 104857600 bytes were taken.
    EXPECT_LT(sent, Offered);
    EXPECT_TRUE(connection.ClosedWithin(5s));
}

// One byte now and then keeps a connection alive only until its deadline,
// and never keeps anyone else waiting.
TEST(HostileClient, SlowClientsAreCutOffWhileOthersAreServed) {
    ServerHarness server({.requestTimeout = 800ms});
    constexpr int SlowClients = 80;
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < SlowClients; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server.Port()));
    }
    std::atomic<bool> trickling = true;
    // The list is complete before the thread starts and does not change while it runs. Both
    // threads use its connections, but this one only sends and the other only reads, so they share
    // no buffer.
    std::thread trickle([&] {
        // These 37 bytes, one every 50 ms, spread over about 1.8 s, well past the 800 ms allowed.
        // Without a closing blank line the request would be incomplete even then.
        const std::string request = "POST /initialize HTTP/1.1\r\nHost: gm\r\n";
        for (std::size_t at = 0; trickling && at < request.size(); ++at) {
            for (auto& connection : slow) {
                connection->SendSome(request.substr(at, 1));
            }
            std::this_thread::sleep_for(50ms);
        }
    });
    for (int i = 0; i < 20; ++i) {
        RawConnection client(server.Port());
        const std::string form =
            ServerHarness::Encode(ServerHarness::HandshakeForm("device-" + std::to_string(i)));
        client.Send(
            fmt::format("POST /initialize HTTP/1.1\r\nHost: gm\r\n{}Content-Length: "
                        "{}\r\n\r\n{}",
                        FormType, form.size(), form));
        // A server held up by the 80 slow clients would miss these 2 s.
        const auto answer = client.Read(2s);
        ASSERT_TRUE(answer) << "request " << i;
        EXPECT_EQ(answer->Code(), 0);
    }
    int cutOff = 0;
    for (auto& connection : slow) {
        const auto answer = connection->Read(10s);
        // A connection dropped without an answer does not count: the client has to be told 408
        // with code 13.
        cutOff += answer && answer->status == 408 && answer->Code() == 13 ? 1 : 0;
    }
    // The thread refers to slow and trickling, so it has to finish before either goes out of
    // scope.
    trickling = false;
    trickle.join();
    EXPECT_EQ(cutOff, SlowClients);
}

TEST(HostileClient, ManyKeptAliveConnectionsAreAllServed) {
    ServerHarness server;
    constexpr int Connections = 300;
    const std::int64_t player = server.Handshake("device-a");
    const std::string form =
        ServerHarness::Encode(ServerHarness::PlayerForm(player, {{"advertiserId", "ad"}}));
    const std::string request = fmt::format(
        "POST /updatePlayerAdvertiserId HTTP/1.1\r\nHost: gm\r\n{}Content-Length: "
        "{}\r\n\r\n{}",
        FormType, form.size(), form);
    std::vector<std::unique_ptr<RawConnection>> connections;
    for (int i = 0; i < Connections; ++i) {
        connections.push_back(std::make_unique<RawConnection>(server.Port()));
    }
    // Each connection stays open between its requests, as a kept-alive client's does.
    for (int round = 0; round < 2; ++round) {
        // All 300 requests go out before any answer is read, so they are pending together. The
        // second round reuses the same sockets and fails if the server closed them after one
        // answer.
        for (auto& connection : connections) {
            connection->Send(request);
        }
        int answered = 0;
        for (auto& connection : connections) {
            const auto answer = connection->Read(2s);
            answered += answer && answer->Code() == 0 ? 1 : 0;
        }
        EXPECT_EQ(answered, Connections) << "round " << round;
    }
}

TEST(HostileClient, ControlBytesFromOutsideAreEscapedInTheLog) {
    ServerHarness server;
    server.PostRaw("/initialize%0Agm-server: forged line", "a=1");
    // The evil fields are added after Encode, which would turn their % into %25 and leave the
    // server with a literal %0D instead of a carriage return.
    server.PostRaw("/initialize", ServerHarness::Encode(ServerHarness::Common()) +
                                      "&evil%0D%0Aname=1&evil%0D%0Aname=2");
    const std::vector<std::string> lines = server.LogLines();
    // Also keeps lines[0] and lines[1] below in range.
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) {
        for (const char c : line) {
            // The cast matters where char is signed: a byte such as 0xC3 would be negative and
            // pass for one below 0x20.
            EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << line;
        }
    }
    // The expected text holds a backslash and the letter n, not a newline.
    EXPECT_NE(lines[0].find("/initialize\\ngm-server: forged line"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("evil\\r\\nname"), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace ServerTests
