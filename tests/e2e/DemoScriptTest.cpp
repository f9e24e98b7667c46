// scripts/demo.sh, what `make demo` runs: its own gm-server, gm-demo against it, the
// files of both under the user's data home, and no server left running afterwards.
// With GM_TEST_STORE_URL_FILE the server's data goes to the PostgreSQL test cluster
// (GM_SERVER_DB) instead of the file under the data home.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "support/ChildProcess.h"
#include "support/SqliteReader.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

namespace {

// Whether something accepts connections at "http://127.0.0.1:<port>".
bool Listening(const std::string& url) {
    const int port = std::stoi(url.substr(url.rfind(':') + 1));
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    // A blocking connect to loopback fails at once when nobody listens on the port, so no timeout
    // is set.
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// Runs the script to its end first, then checks what is left: the event lines, the server's port,
// and the files or tables that hold the data.
TEST(DemoScript, PlaysAgainstItsOwnServerUnderTheDataHomeAndStopsTheServer) {
    using TestSupport::TestDatabase;
    TestSupport::TempDir temp;
    // Declared before the script and kept to the end of the test, because the final query reads
    // the PostgreSQL store through it.
    const TestDatabase store(TestDatabase::FromEnvironment(), temp.Path());
    const bool onPostgres = store.StoreKind() == TestDatabase::Kind::Postgres;
    std::vector<std::string> environment = {"XDG_DATA_HOME=" + temp.Path().string()};
    if (onPostgres) {
        environment.push_back("GM_SERVER_DB=" + store.Location());
    }
    TestSupport::ChildProcess script(
        DEMO_SCRIPT, {BUILD_DIR, "--seconds", "4", "--levels", "1", "--time-scale", "20"},
        temp.Path() / "script", environment);
    // Fatal on failure, since all later checks need the output and files of a completed run.
    ASSERT_EQ(script.WaitFor(60.0), 0) << script.Stderr();

    std::vector<std::string> events;
    std::istringstream lines(script.Stdout());
    for (std::string line; std::getline(lines, line);) {
        // The conversion to string throws if "event" is missing or is not a string.
        events.push_back(nlohmann::json::parse(line).at("event"));
    }
    EXPECT_NE(std::find(events.begin(), events.end(), "Initialized"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "ProgressStopped"), events.end());

    const std::string prefix = "demo: gm-server at ";
    const std::string stderrText = script.Stderr();
    const size_t at = stderrText.find(prefix);
    ASSERT_NE(at, std::string::npos) << stderrText;
    // The URL runs from the end of the prefix to the next space. With the 19-character prefix at 0
    // and a space at 40, the length is 40 - 0 - 19 = 21. With no space after it, the rest of the
    // text is taken.
    const std::string url = stderrText.substr(
        at + prefix.size(), stderrText.find(' ', at + prefix.size()) - at - prefix.size());
    // Means something only because the script has already exited: the port it announced must no
    // longer accept connections.
    EXPECT_FALSE(Listening(url)) << url;

    const std::filesystem::path home = temp.Path() / "brixel-fight" / "demo";
    EXPECT_TRUE(std::filesystem::exists(home / "client" / "settings.db"));
    // The file must exist exactly when PostgreSQL is not in use; finding it in a PostgreSQL run
    // would mean that GM_SERVER_DB was ignored.
    EXPECT_EQ(std::filesystem::exists(home / "gm-server.db"), !onPostgres);
    const std::string players = "SELECT COUNT(*) FROM players";
    // Only the chosen branch is evaluated, so the SQLite file is not opened in a PostgreSQL run.
    // Both give rows of strings, hence "1" for the single player.
    EXPECT_EQ(onPostgres ? store.Rows(players)
                         : TestSupport::SqliteReader(home / "gm-server.db").Rows(players),
              (std::vector<std::vector<std::string>>{{"1"}}));
}

}  // namespace
