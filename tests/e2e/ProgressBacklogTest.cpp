// A device that stored 2,000 finished steps while it could not reach the service
// (far more than one request body may carry) sends all of them to the real gm-server,
// each exactly once.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>

#include <nlohmann/json.hpp>

#include "support/ChildProcess.h"
#include "support/SqliteReader.h"
#include "support/TempDir.h"

namespace {

using nlohmann::ordered_json;

constexpr int kRecords = 2000;
// Has to equal the secretKey in the games.json text below, since the demo gets it from its
// environment and the server from that file.
constexpr const char* kBacklogSecretKey = "e2e-backlog-5c1d";

// Writes string values into a client settings file the way the settings store keeps
// them (type 3 is a string).
void StoreStrings(const std::filesystem::path& file,
                  const std::vector<std::pair<std::string, std::string>>& values) {
    std::filesystem::create_directories(file.parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The value column has no declared type, so SQLite keeps the bound text as text.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, "
                           "type INTEGER NOT NULL, value) WITHOUT ROWID",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    for (const auto& [key, value] : values) {
        sqlite3_stmt* insert = nullptr;
        // A plain INSERT, so a key given twice breaks the primary key and shows up as a failed
        // step below.
        ASSERT_EQ(
            sqlite3_prepare_v2(db, "INSERT INTO settings VALUES (?1, 3, ?2)", -1, &insert, nullptr),
            SQLITE_OK);
        sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, value.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
        // Each statement is finalized before the close: sqlite3_close refuses with SQLITE_BUSY
        // while one is left, and the file would stay open while the demo uses it.
        sqlite3_finalize(insert);
    }
    sqlite3_close(db);
}

// The offset of 1000 gives L1000 to L2999, all of one width, so ORDER BY step_name below returns
// the rows in the order of i. From 9,000 records on, a fifth digit would break that.
std::string StepName(int i) {
    return "L" + std::to_string(1000 + i);
}

TEST(ProgressBacklog, TwoThousandStoredStepsAllArriveOnce) {
    TestSupport::TempDir temp;
    const std::filesystem::path serverDb = temp.Path() / "gm.db";
    const std::filesystem::path dataDir = temp.Path() / "client";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the server starts.
    std::ofstream(temp.Path() / "games.json") << R"({"games": [{
        "gameId": 1002, "secretKey": "e2e-backlog-5c1d", "minClientVersion": 1.0,
        "gameSettings": {"trackProgress": true}}]})";
    // Port 0 lets the system pick a free port; the test learns it from the line the server prints.
    TestSupport::ChildProcess server(GM_SERVER_BINARY,
                                     {"--games", (temp.Path() / "games.json").string(), "--db",
                                      serverDb.string(), "--listen", "127.0.0.1:0"},
                                     temp.Path() / "server");
    const std::string prefix = "listening on ";
    const std::optional<std::string> listening = server.WaitForLine(prefix, 10.0);
    ASSERT_TRUE(listening) << server.Stderr();

    ordered_json keys = ordered_json::array();
    ordered_json values = ordered_json::array();
    // keys[i] belongs to values[i], so both arrays grow together. For i = 5 the key is "L10050"
    // and the value holds L1005, count 1, duration 5 and status 0. The differing durations would
    // reveal steps mixed up on the way.
    for (int i = 0; i < kRecords; ++i) {
        keys.push_back(StepName(i) + "0");
        values.push_back(
            {{"stepName", StepName(i)}, {"stepCount", 1}, {"stepDuration", i}, {"status", 0}});
    }
    StoreStrings(
        dataDir / "settings.db",
        {{"gmPlayerProgress", ordered_json{{"m_keys", keys}, {"m_values", values}}.dump()}});

    TestSupport::ChildProcess demo(GM_DEMO_BINARY,
                                   {"--tracker-url", listening->substr(prefix.size()), "--game-id",
                                    "1002", "--data-dir", dataDir.string()},
                                   temp.Path() / "demo",
                                   {std::string("BRIXGM_SECRET_KEY=") + kBacklogSecretKey});
    // The device deletes its stored steps once the last batch has been taken.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Each poll opens the file anew. Running out of time fails nothing here; the checks on the
    // rows do that.
    while (std::chrono::steady_clock::now() < deadline &&
           !TestSupport::SqliteReader(dataDir / "settings.db")
                .Rows("SELECT 1 FROM settings WHERE key = 'gmPlayerProgress'")
                .empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The demo stops first, while its server still answers, and the server's database is read only
    // after the server has exited.
    demo.Signal(SIGTERM);
    ASSERT_EQ(demo.WaitFor(10.0), 0) << demo.Stderr();
    server.Signal(SIGTERM);
    ASSERT_EQ(server.WaitFor(10.0), 0) << server.Stderr();

    // Every step once, with its own seconds: nothing lost, nothing sent twice.
    const auto rows = TestSupport::SqliteReader(serverDb).Rows(
        "SELECT step_name, status, step_count, step_duration_s FROM progress_tallies "
        "ORDER BY step_name");
    // A lost step changes the number of rows, and this must hold before rows[i] is read. A step
    // added twice to one tally would show as a count of 2 below.
    ASSERT_EQ(rows.size(), static_cast<size_t>(kRecords)) << server.Stdout() << demo.Stderr();
    for (int i = 0; i < kRecords; ++i) {
        EXPECT_EQ(rows[i], (std::vector<std::string>{StepName(i), "0", "1", std::to_string(i)}));
    }
    // The device holds nothing unsent any more.
    EXPECT_TRUE(TestSupport::SqliteReader(dataDir / "settings.db")
                    .Rows("SELECT value FROM settings WHERE key = 'gmPlayerProgress'")
                    .empty());
}

}  // namespace
