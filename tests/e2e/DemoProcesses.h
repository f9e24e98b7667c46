#pragma once

// The real gm-server and gm-demo binaries as child processes, for the end-to-end tests.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ChildProcess.h"
#include "support/TestDatabase.h"

namespace E2e {

// The game itself, which some runs play against a server of their own.
inline const std::string kFightBinary = std::string(BUILD_DIR) + "/src/app/game/brixel-fight";

// What one finished gm-demo run printed, its event lines parsed.
struct Launch {
    std::optional<int> exitCode;
    std::vector<nlohmann::json> events;
    std::string stdoutText;
    std::string stderrText;

    std::vector<nlohmann::json> Named(const std::string& name) const;
};

// Waits up to `maxSeconds` for the run to end and collects what it printed.
Launch Finish(TestSupport::ChildProcess& demo, double maxSeconds);

// Starts gm-demo with the arguments; its output goes to files beside `outputStem`.
std::unique_ptr<TestSupport::ChildProcess> StartDemo(
    const std::vector<std::string>& arguments, const std::filesystem::path& outputStem,
    const std::vector<std::string>& environment = {});

// gm-server on a free loopback port, serving the games file text, its data in an
// SQLite file in `folder` or (GM_TEST_STORE_URL_FILE) in the PostgreSQL test cluster.
class GmServer {
public:
    GmServer(const std::filesystem::path& folder, const std::string& gamesJson);

    // "http://127.0.0.1:<port>", or empty when the server did not come up.
    const std::string& Url() const { return _url; }
    const TestSupport::TestDatabase& Database() const { return _database; }
    TestSupport::ChildProcess& Process() { return *_process; }

private:
    TestSupport::TestDatabase _database;
    std::unique_ptr<TestSupport::ChildProcess> _process;
    std::string _url;
};

// A loopback port where nothing listens: bound, so that nobody else takes it, but
// never listening, so that every connection is refused.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }

private:
    int _socket = -1;
    int _port = 0;
};

std::string ReadFile(const std::filesystem::path& path);

// A games file of one game that tracks progress.
std::string TrackingGame(int gameId, const std::string& secretKey);

}  // namespace E2e
