#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include "ServerHarness.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

namespace {

using TestSupport::ChildProcess;

// Shared bound for the waits on a child process.
constexpr double Patience = 10;

// A first handshake against the server on this port is answered with success.
void ExpectAHandshakeAnswered(int port) {
    httplib::Client client("127.0.0.1", port);
    const auto reply = client.Post(
        "/initialize",
        ServerTests::ServerHarness::Encode(ServerTests::ServerHarness::HandshakeForm("d")),
        "application/x-www-form-urlencoded");
    ASSERT_TRUE(reply);
    EXPECT_EQ(nlohmann::json::parse(reply->body).at("ServerReturnCode"), 0);
}

class GmServerProcess : public testing::Test {
protected:
    // The body runs after all members are initialised, so the directory and the path already exist
    // when the file is written.
    GmServerProcess() { std::ofstream(gamesFile) << ServerTests::TestGames; }

    ChildProcess Start(const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment = {}) {
        return ChildProcess(GM_SERVER_BINARY, arguments, temp.Path() / std::to_string(++_started),
                            environment);
    }

    TestSupport::TempDir temp;
    std::string gamesFile = (temp.Path() / "games.json").string();
    // The SQLite file in the test's folder, or a database in the PostgreSQL test cluster.
    TestSupport::TestDatabase store{TestSupport::TestDatabase::FromEnvironment(), temp.Path()};
    std::string databaseLocation = store.Location();

private:
    int _started = 0;
};

TEST_F(GmServerProcess, AnnouncesItsPortServesAndStopsOnSignal) {
    for (const int signal : {SIGTERM, SIGINT}) {
        ChildProcess server =
            Start({"--games", gamesFile, "--db", databaseLocation, "--listen", "127.0.0.1:0"});
        const std::string line = server.WaitForLine("listening on", Patience).value_or("");
        std::smatch match;
        ASSERT_TRUE(
            std::regex_match(line, match, std::regex(R"(listening on http://127\.0\.0\.1:(\d+))")))
            << line << server.Stderr();
        const int port = std::stoi(match[1]);
        ASSERT_GT(port, 0);

        ExpectAHandshakeAnswered(port);

        server.Signal(signal);
        EXPECT_EQ(server.WaitFor(Patience), 0) << "signal " << signal;
    }
}

TEST_F(GmServerProcess, HelpDescribesEveryFlag) {
    ChildProcess help = Start({"--help"});
    EXPECT_EQ(help.WaitFor(Patience), 0);
    const std::string text = help.Stdout();
    for (const char* flag :
         {"--games", "--listen", "--db", "--max-body", "--request-timeout", "--idle-timeout",
          "--max-connections", "--max-connections-per-address", "--threads", "--shutdown-timeout",
          "--share-port", "--db-connections", "--web-root", "--help"}) {
        EXPECT_NE(text.find(std::string("\n  ") + flag), std::string::npos) << flag << text;
    }
    EXPECT_EQ(help.Stderr(), "");
}

TEST_F(GmServerProcess, WrongStartsExplainThemselves) {
    // A port this test holds, so that the server finds it taken.
    const int taken = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(taken, 1), 0);
    socklen_t length = sizeof address;
    getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string takenPort = std::to_string(ntohs(address.sin_port));

    const std::string password = "pw-never-shown-4c1f";
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--games", gamesFile, "--verbose"}, 2, "unknown argument --verbose\nusage: gm-server"},
        {{"--db", databaseLocation}, 2, "--games is required"},
        {{"--games", gamesFile, "--request-timeout", "0"}, 2, "--request-timeout must be"},
        {{"--games", gamesFile + ".missing", "--db", databaseLocation}, 1, "cannot be read"},
        {{"--games", gamesFile, "--db", (temp.Path() / "games.json" / "under-a-file.db").string()},
         1,
         "cannot open database"},
        // A cluster that is not there, its password kept out of the message.
        {{"--games", gamesFile, "--db",
          "postgresql://gm:" + password +
              "@localhost/gm?host=" + (temp.Path() / "no-cluster").string()},
         1,
         "cannot open database postgresql://gm:***@localhost/gm"},
        {{"--games", gamesFile, "--db", databaseLocation, "--listen", "127.0.0.1:" + takenPort},
         1,
         "cannot listen on 127.0.0.1:" + takenPort + ": Address already in use"},
        {{"--games", gamesFile, "--db", databaseLocation, "--web-root",
          (temp.Path() / "no-such-folder").string()},
         1,
         "cannot serve files from " + (temp.Path() / "no-such-folder").string() +
             ": No such file or directory"},
        {{"--games", gamesFile, "--db", databaseLocation, "--web-root", gamesFile},
         1,
         "cannot serve files from " + gamesFile + ": Not a directory"},
        {{"--games", gamesFile, "--db", databaseLocation, "--listen", "300.1.2.3:0"},
         1,
         "cannot listen on 300.1.2.3:0: bad address"},
        {{"--games", gamesFile, "--db", databaseLocation, "--listen", "192.0.2.1:0"},
         1,
         "cannot listen on 192.0.2.1:0: not an address of this machine"},
    };
    for (const Case& c : cases) {
        ChildProcess server = Start(c.arguments);
        const std::optional<int> exitCode = server.WaitFor(Patience);
        const std::string errors = server.Stderr();
        EXPECT_EQ(exitCode, c.exitCode) << errors;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_EQ(errors.find(password), std::string::npos) << errors;
    }
    close(taken);
}

// The database's folder is made when missing; without --db the file goes
// under the user's data home.
TEST_F(GmServerProcess, DatabaseFolderIsCreatedWhenMissing) {
    struct Case {
        std::vector<std::string> database;
        std::vector<std::string> environment;
        std::filesystem::path expected;
    };
    const std::filesystem::path dataHome = temp.Path() / "data";
    const std::vector<Case> cases = {
        {{"--db", (temp.Path() / "new" / "deeper" / "gm.db").string()},
         {},
         temp.Path() / "new" / "deeper" / "gm.db"},
        {{}, {"XDG_DATA_HOME=" + dataHome.string()}, dataHome / "gm-server" / "gm-server.db"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--games", gamesFile, "--listen", "127.0.0.1:0"};
        arguments.insert(arguments.end(), c.database.begin(), c.database.end());
        ChildProcess server = Start(arguments, c.environment);
        const std::string line = server.WaitForLine("listening on", Patience).value_or("");
        ASSERT_FALSE(line.empty()) << server.Stderr();
        ExpectAHandshakeAnswered(std::stoi(line.substr(line.rfind(':') + 1)));
        server.Signal(SIGTERM);
        EXPECT_EQ(server.WaitFor(Patience), 0);
        EXPECT_TRUE(std::filesystem::exists(c.expected)) << c.expected;
    }
}

// What a hostile client sends reaches the log of the real binary escaped.
TEST_F(GmServerProcess, LogLinesCannotBeForged) {
    ChildProcess server =
        Start({"--games", gamesFile, "--db", databaseLocation, "--listen", "127.0.0.1:0"});
    const std::string line = server.WaitForLine("listening on", Patience).value_or("");
    ASSERT_FALSE(line.empty()) << server.Stderr();
    httplib::Client client("127.0.0.1", std::stoi(line.substr(line.rfind(':') + 1)));
    client.Post("/nowhere%0Agm-server: forged", "a=1", "application/x-www-form-urlencoded");
    server.Signal(SIGTERM);
    ASSERT_EQ(server.WaitFor(Patience), 0);
    const std::string log = server.Stderr();
    EXPECT_EQ(log.find("\ngm-server: forged"), std::string::npos) << log;
    EXPECT_NE(log.find("/nowhere\\ngm-server: forged"), std::string::npos) << log;
}

}  // namespace
