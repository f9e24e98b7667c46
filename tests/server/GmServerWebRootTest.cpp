/*
 * Checks over raw HTTP how a separately started server process hands out static files: content
 * types, precompressed copies, conditional requests, refused paths, large bodies and stalled
 * clients. The fixture's member initializers do the setup in declaration order: a temporary folder
 * is filled, the process is started on it, and its port is read from a line it prints. The tests
 * write request text by hand and check the parsed answer, mostly over a new connection per
 * request. The destructor stops the process and expects exit status zero, so each test also checks
 * shutdown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/stat.h>

#include <fmt/format.h>

#include "RawConnection.h"
#include "ServerHarness.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using ServerTests::RawConnection;
using TestSupport::ChildProcess;

constexpr double WebRootPatience = 10;
// What lies beside the web root and must never be served from it.
constexpr const char* Secret = "outside-the-root-7d1e";

// Replaces a file that already exists. The stream is a temporary, so it is flushed and closed at
// the end of its statement, and the running server can then read the whole file.
void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The real gm-server serving a folder of files beside the API, over loopback.
class GmServerWebRoot : public testing::Test {
protected:
    // The port is found in a member initializer, where a failed assertion could not stop the test.
    // Zero stands for a server that did not report its address, and a fatal failure here keeps the
    // test body from running.
    void SetUp() override {
        ASSERT_TRUE(port > 0) << server.Stderr();
    }

    // The members are still alive in this body, so the process has been told to stop and waited
    // for before the temporary folder is destroyed.
    ~GmServerWebRoot() override {
        server.Signal(SIGTERM);
        EXPECT_EQ(server.WaitFor(WebRootPatience), 0) << server.Stderr();
    }

    // Before the server starts, which opens the folder.
    bool WriteFiles() {
        std::ofstream(temp.Path() / "games.json") << ServerTests::TestGames;
        Write(temp.Path() / "outside.txt", Secret);
        Write(root / "index.html", "<!doctype html><title>Brixel Fight</title>");
        Write(root / "game.js", "console.log('brixel');");
        // The length is passed because the text begins with a zero byte; built from the bare
        // literal, the string would be empty.
        Write(root / "game.wasm", std::string("\0asm\1\0\0\0", 8));
        // The copies are not real compressed data. Their distinct texts show which file the server
        // picked.
        Write(root / "game.wasm.br", "brotli bytes");
        Write(root / "game.wasm.gz", "gzip bytes");
        Write(root / "game.data", large);
        Write(root / "manifest.webmanifest", R"({"name": "Brixel Fight"})");
        Write(root / "icon.png", "\x89PNG");
        Write(root / "levels" / "index.html", "levels");
        Write(root / "levels" / "one.json", "{}");
        Write(root / ".secret", Secret);
        // This link stays inside the root and is served. The next three lead out of it, by
        // relative path, by absolute path and through a directory, and must answer 404.
        std::filesystem::create_symlink("index.html", root / "alias.html");
        std::filesystem::create_symlink("../outside.txt", root / "escape.txt");
        std::filesystem::create_symlink(temp.Path() / "outside.txt", root / "absolute.txt");
        std::filesystem::create_symlink("..", root / "up");
        // Opening a FIFO for reading normally blocks until a writer appears, so a server that
        // opened this one like a plain file could hang instead of answering.
        mkfifo((root / "pipe.html").c_str(), 0600);
        return true;
    }

    // Extra headers must each end in their own line break, since the last one added here closes
    // the header block. The target goes in unescaped, so malformed paths reach the server exactly
    // as the tests spell them.
    static std::string Request(const std::string& method, const std::string& target,
                               const std::string& headers = "") {
        return fmt::format("{} {} HTTP/1.1\r\nHost: gm\r\n{}\r\n", method, target, headers);
    }

    // An answer to HEAD may announce a content length without sending a body, so the reader has to
    // be told not to wait for one. Callers must check that the optional holds an answer before
    // using it.
    std::optional<RawConnection::Answer> Ask(const std::string& method, const std::string& target,
                                             const std::string& headers = "") {
        RawConnection connection(port);
        connection.Send(Request(method, target, headers));
        return connection.Read(5s, method == "HEAD");
    }

    // Matches the name exactly, case included, and only right after a line break, so "tag" does
    // not match inside "etag". A missing header and an empty one both give "".
    static std::string Header(const RawConnection::Answer& answer, const std::string& name) {
        const std::size_t at = answer.headers.find("\r\n" + name + ": ");
        if (at == std::string::npos) {
            return "";
        }
        // The four extra characters are the line break before the name and the colon and space
        // after it.
        const std::size_t start = at + name.size() + 4;
        return answer.headers.substr(start, answer.headers.find("\r\n", start) - start);
    }

    // Declaration order matters from here on: the root needs the temporary folder, the files need
    // the root and the large content, the server needs the files, and the port needs the server's
    // output. Moving a member would use another before it is built.
    TestSupport::TempDir temp;
    std::filesystem::path root = temp.Path() / "web";
    // Larger than one piece the server sends at a time, with no repeating run.
    std::string large = [] {
        std::string bytes(3 * 1024 * 1024 + 17, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // The cast keeps the low byte: for i = 100, 791900 >> 8 is 3093, which is stored as
            // 21.
            bytes[i] = static_cast<char>((i * 7919) >> 8);
        }
        return bytes;
    }();
    bool written = WriteFiles();
    // Listening on port 0 lets the system choose a free port, so test runs do not collide.
    ChildProcess server{GM_SERVER_BINARY,
                        {"--games", (temp.Path() / "games.json").string(), "--db",
                         (temp.Path() / "gm.db").string(), "--listen", "127.0.0.1:0",
                         "--web-root", root.string()},
                        temp.Path() / "server"};
    int port = [this] {
        const std::string line = server.WaitForLine("listening on", WebRootPatience).value_or("");
        return line.empty() ? 0 : std::stoi(line.substr(line.rfind(':') + 1));
    }();
};

TEST_F(GmServerWebRoot, ServesFilesWithTheirTypes) {
    struct Case {
        std::string target;
        std::filesystem::path file;
        std::string contentType;
    };
    // Besides plain names, the cases cover a directory answered by its index, a query string that
    // is ignored, a link inside the root, and an escaped letter: %6C is "l", so that path is
    // /levels/one.json.
    const std::vector<Case> cases = {
        {"/", "index.html", "text/html; charset=utf-8"},
        {"/index.html?v=3", "index.html", "text/html; charset=utf-8"},
        {"/alias.html", "index.html", "text/html; charset=utf-8"},
        {"/game.js", "game.js", "text/javascript; charset=utf-8"},
        {"/game.wasm", "game.wasm", "application/wasm"},
        {"/game.data", "game.data", "application/octet-stream"},
        {"/manifest.webmanifest", "manifest.webmanifest", "application/manifest+json"},
        {"/icon.png", "icon.png", "image/png"},
        {"/levels/", "levels/index.html", "text/html; charset=utf-8"},
        {"/levels/one.json", "levels/one.json", "application/json"},
        {"/%6Cevels/one.json", "levels/one.json", "application/json"},
    };
    for (const Case& c : cases) {
        const auto answer = Ask("GET", c.target);
        ASSERT_TRUE(answer) << c.target;
        EXPECT_EQ(answer->status, 200) << c.target;
        std::ifstream file(root / c.file, std::ios::binary);
        // Comparing inside EXPECT_TRUE keeps a mismatch in the three-megabyte file from printing
        // both bodies.
        EXPECT_TRUE(answer->body == std::string(std::istreambuf_iterator<char>(file), {}))
            << c.target;
        EXPECT_EQ(Header(*answer, "content-type"), c.contentType) << c.target;
        // No Accept-Encoding was sent, so even game.wasm, which has compressed copies, must come
        // plain. The vary header is still expected, because caches must know that the answer
        // depends on that request header.
        EXPECT_EQ(Header(*answer, "content-encoding"), "") << c.target;
        EXPECT_EQ(Header(*answer, "cache-control"), "no-cache") << c.target;
        EXPECT_EQ(Header(*answer, "vary"), "accept-encoding") << c.target;
        EXPECT_EQ(Header(*answer, "x-content-type-options"), "nosniff") << c.target;
        EXPECT_NE(Header(*answer, "etag"), "") << c.target;
    }
}

TEST_F(GmServerWebRoot, PrecompressedCopiesGoToClientsThatAcceptThem) {
    struct Case {
        std::string acceptEncoding;
        std::string encoding;  // empty: the file itself
        std::string body;
    };
    const std::string wasm("\0asm\1\0\0\0", 8);
    // Brotli wins whenever it is acceptable, even at q=0.5 against gzip at q=1. A weight of zero
    // rules a coding out, "*" covers those not named, and names match whole and in any case, so
    // "brotli" does not count as "br".
    const std::vector<Case> cases = {
        {"gzip, deflate, br", "br", "brotli bytes"},
        {"br;q=0.5, gzip;q=1", "br", "brotli bytes"},
        {"GZIP", "gzip", "gzip bytes"},
        {"br;q=0, gzip", "gzip", "gzip bytes"},
        {"br; q=0.000, gzip;q=0", "", wasm},
        {"*", "br", "brotli bytes"},
        {"*, br;q=0", "gzip", "gzip bytes"},
        {"identity", "", wasm},
        {"deflate", "", wasm},
        {"brotli, gzipped", "", wasm},
        {"", "", wasm},
    };
    for (const Case& c : cases) {
        const auto answer =
            Ask("GET", "/game.wasm",
                c.acceptEncoding.empty() ? "" : "Accept-Encoding: " + c.acceptEncoding + "\r\n");
        ASSERT_TRUE(answer) << c.acceptEncoding;
        EXPECT_EQ(answer->status, 200) << c.acceptEncoding;
        EXPECT_EQ(answer->body, c.body) << c.acceptEncoding;
        EXPECT_EQ(Header(*answer, "content-encoding"), c.encoding) << c.acceptEncoding;
        EXPECT_EQ(Header(*answer, "content-type"), "application/wasm") << c.acceptEncoding;
        EXPECT_EQ(Header(*answer, "vary"), "accept-encoding") << c.acceptEncoding;
    }
    // A file without compressed copies comes as it is.
    const auto page = Ask("GET", "/game.js", "Accept-Encoding: br, gzip\r\n");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->body, "console.log('brixel');");
    EXPECT_EQ(Header(*page, "content-encoding"), "");
}

TEST_F(GmServerWebRoot, ApiPathsWinAndFilesTakeOnlyGetAndHead) {
    // The handshake, the HEAD and the health check share this connection, so bytes left over from
    // one answer would spoil the next.
    RawConnection connection(port);
    const std::string form =
        ServerTests::ServerHarness::Encode(ServerTests::ServerHarness::HandshakeForm("d"));
    connection.Send(Request("POST", "/initialize",
                            fmt::format("Content-Type: application/x-www-form-urlencoded\r\n"
                                        "Content-Length: {}\r\n",
                                        form.size())) +
                    form);
    const auto handshake = connection.Read();
    ASSERT_TRUE(handshake);
    EXPECT_EQ(handshake->Code(), 0) << handshake->body;
    // The HEAD answer carries no body: the next answer on the connection is whole.
    connection.Send(Request("HEAD", "/game.data"));
    const auto head = connection.Read(5s, true);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(Header(*head, "content-length"), std::to_string(large.size()));
    EXPECT_EQ(head->body, "");
    connection.Send(Request("GET", "/healthz"));
    const auto health = connection.Read();
    ASSERT_TRUE(health);
    EXPECT_EQ(health->body, "ok\n");

    struct Case {
        std::string method;
        std::string target;
        int status;
        std::string allow;
    };
    // A known path with the wrong method gives 405 and lists what is allowed. A path that does not
    // exist gives 404 whatever the method, with no allow header.
    const std::vector<Case> cases = {
        {"GET", "/initialize", 405, "post"},
        {"GET", "/updatePlayerProgress", 405, "post"},
        {"POST", "/index.html", 405, "get, head"},
        {"DELETE", "/game.wasm", 405, "get, head"},
        {"PUT", "/new.html", 404, ""},
        {"GET", "/missing.js", 404, ""},
        {"HEAD", "/missing.js", 404, ""},
        {"POST", "/metrics", 405, "get"},
    };
    for (const Case& c : cases) {
        const auto answer = Ask(c.method, c.target);
        ASSERT_TRUE(answer) << c.method << " " << c.target;
        EXPECT_EQ(answer->status, c.status) << c.method << " " << c.target;
        EXPECT_EQ(Header(*answer, "allow"), c.allow) << c.method << " " << c.target;
    }
    EXPECT_FALSE(std::filesystem::exists(root / "new.html"));
}

TEST_F(GmServerWebRoot, UnchangedFilesAreNotSentAgain) {
    const auto first = Ask("GET", "/game.js");
    ASSERT_TRUE(first);
    const std::string tag = Header(*first, "etag");
    ASSERT_FALSE(tag.empty());
    const auto compressed = Ask("GET", "/game.wasm", "Accept-Encoding: br\r\n");
    const auto plain = Ask("GET", "/game.wasm");
    ASSERT_TRUE(compressed && plain);
    // With one tag for both forms, a cache holding the brotli bytes could be told that they are
    // still good for a client that wants the plain file.
    EXPECT_NE(Header(*compressed, "etag"), Header(*plain, "etag"));

    // The tag must be recognized alone, as a weak tag later in a list, and through the wildcard
    // that matches any existing file.
    for (const std::string& condition : {tag, "\"other\", W/" + tag, std::string("*")}) {
        const auto again = Ask("GET", "/game.js", "If-None-Match: " + condition + "\r\n");
        ASSERT_TRUE(again) << condition;
        EXPECT_EQ(again->status, 304) << condition;
        EXPECT_EQ(again->body, "") << condition;
        EXPECT_EQ(Header(*again, "etag"), tag) << condition;
    }
    // The text grows from 22 to 31 bytes, so the file differs in size even if both writes carry
    // the same timestamp.
    Write(root / "game.js", "console.log('rebuilt, longer');");
    const auto changed = Ask("GET", "/game.js", "If-None-Match: " + tag + "\r\n");
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->status, 200);
    EXPECT_EQ(changed->body, "console.log('rebuilt, longer');");
}

TEST_F(GmServerWebRoot, HostilePathsReachNothingOutsideTheRoot) {
    struct Case {
        std::string target;
        int status;
    };
    // A target that is malformed, or holds dot segments, empty segments or escaped separators, is
    // refused with 400. A well-formed path that leads to nothing servable gives 404, as does
    // /up/web/index.html, which leaves the root through a link and comes back.
    const std::vector<Case> cases = {
        {"/../outside.txt", 400},
        {"/%2e%2e/outside.txt", 400},
        {"/levels/..%2f..%2foutside.txt", 400},
        {"/levels/%2E%2E/%2E%2E/outside.txt", 400},
        {"/./index.html", 400},
        {"//outside.txt", 400},
        {"/levels//one.json", 400},
        {"/index.html%00.png", 400},
        {"/index.html%0d%0aSet-Cookie:%20a=b", 400},
        {"/levels%5c..%5c..%5coutside.txt", 400},
        {"/%zz", 400},
        {"/%2", 400},
        {"http://gm/index.html", 400},
        {"outside.txt", 400},
        {"/" + std::string(3000, 'a'), 400},
        {[] {
             // Forty segments make just 80 characters, far fewer than the 3001 of the case above,
             // and still get 400 instead of a lookup ending in 404.
             std::string deep;
             for (int i = 0; i < 40; ++i) {
                 deep += "/d";
             }
             return deep;
         }(),
         400},
        {"/escape.txt", 404},
        {"/absolute.txt", 404},
        {"/up/outside.txt", 404},
        {"/up/web/index.html", 404},
        {"/.secret", 404},
        {"/%2esecret", 404},
        {"/levels", 404},
        {"/pipe.html", 404},
        {"/proc/self/environ", 404},
        {"/%2fetc/passwd", 400},
    };
    for (const Case& c : cases) {
        const auto answer = Ask("GET", c.target);
        ASSERT_TRUE(answer) << c.target;
        EXPECT_EQ(answer->status, c.status) << c.target << "\n" << answer->body;
        EXPECT_EQ(answer->body.find(Secret), std::string::npos) << c.target;
        EXPECT_EQ(answer->Code(), c.status == 400 ? 1 : 6) << c.target;
    }
    // None of it hurt the service.
    const auto page = Ask("GET", "/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
}

TEST_F(GmServerWebRoot, LargeFilesComeWhole) {
    RawConnection connection(port);
    // The second round shows that the first answer ended exactly where its length said and left
    // the connection usable.
    for (int i = 0; i < 2; ++i) {
        connection.Send(Request("GET", "/game.data"));
        const auto answer = connection.Read(20s);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        EXPECT_TRUE(answer->body == large) << answer->body.size() << " bytes";
    }
}

// A client that stops reading a long file is cut off once a piece has waited
// for it longer than the request deadline, not left holding its connection
// until the idle timeout, nor given a keep-alive after a broken answer.
TEST_F(GmServerWebRoot, AClientThatStopsReadingIsCutOff) {
    // This second server shares the files but has its own database. Its request limit is 300
    // milliseconds and its idle limit 30 seconds, so a close within the 6.5 seconds waited below
    // cannot come from the idle limit.
    ChildProcess strict{GM_SERVER_BINARY,
                        {"--games", (temp.Path() / "games.json").string(), "--db",
                         (temp.Path() / "strict.db").string(), "--listen", "127.0.0.1:0",
                         "--web-root", root.string(), "--request-timeout", "300",
                         "--idle-timeout", "30000"},
                        temp.Path() / "strict"};
    const std::string line = strict.WaitForLine("listening on", Patience).value_or("");
    ASSERT_FALSE(line.empty()) << strict.Stderr();
    RawConnection stalled(std::stoi(line.substr(line.rfind(':') + 1)), nullptr, 4096);
    stalled.Send(Request("GET", "/game.data"));
    // Nothing is read during this pause, which is five times the request limit. Reading sooner
    // could let the transfer move on.
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(stalled.ClosedWithin(5s)) << strict.Stderr();
    strict.Signal(SIGTERM);
    EXPECT_EQ(strict.WaitFor(Patience), 0) << strict.Stderr();
}

}  // namespace
