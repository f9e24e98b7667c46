// gm-demo against gm-server, both as the real binaries in their own processes: a first
// launch plays ten level steps with a pause, a second launch cannot reach the service
// and keeps its finished step on the device, a third launch sends it. The service's
// database must then hold exactly what the launches sent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <signal.h>

#include <nlohmann/json.hpp>

#include "DemoProcesses.h"
#include "support/SqliteReader.h"
#include "support/TempDir.h"

namespace {

using E2e::Launch;
using E2e::ReadFile;
using nlohmann::json;

constexpr int kDemoGameId = 1001;
constexpr const char* kDemoSecretKey = "e2e-secret-9f3b2a";
// The demo's clock runs this many times as fast as the wall clock: the launches below
// play 39 seconds of it in little more than one.
constexpr const char* kTimeScale = "30";

class DemoAgainstServer : public testing::Test {
protected:
    DemoAgainstServer() { std::ofstream(keyFile) << kDemoSecretKey << '\n'; }

    // One gm-demo run on the shared data directory; `extra` follows the common flags.
    Launch RunDemo(const std::string& name, const std::string& trackerUrl,
                   const std::vector<std::string>& extra,
                   const std::vector<std::string>& environment, double maxSeconds) {
        std::vector<std::string> arguments = {
            "--tracker-url", trackerUrl,       "--game-id",     std::to_string(kDemoGameId),
            "--data-dir",    dataDir.string(), "--app-version", "1.4",
            "--debug-log",   "--time-scale",   kTimeScale};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        auto demo = E2e::StartDemo(arguments, temp.Path() / name, environment);
        Launch launch = E2e::Finish(*demo, maxSeconds);
        outputs.push_back(launch.stdoutText + launch.stderrText);
        return launch;
    }

    TestSupport::TempDir temp;
    E2e::GmServer server{temp.Path(), R"({"games": [{
        "gameId": 1001, "secretKey": "e2e-secret-9f3b2a", "minClientVersion": 1.0,
        "gameSettings": {"trackProgress": true, "legacyMarketingEnabled": true}}]})"};
    std::filesystem::path dataDir = temp.Path() / "client";
    std::filesystem::path keyFile = temp.Path() / "secret.key";
    std::vector<std::string> outputs;
};

// Every line is an object with a time that never goes back and an event name.
void ExpectWellFormed(const Launch& launch) {
    double last = 0.0;
    for (const json& event : launch.events) {
        ASSERT_TRUE(event.is_object());
        ASSERT_TRUE(event.at("t").is_number()) << event;
        ASSERT_TRUE(event.at("event").is_string()) << event;
        EXPECT_GE(event.at("t").get<double>(), last) << event;
        last = event.at("t").get<double>();
    }
}

std::vector<int> StoppedStatuses(const Launch& launch) {
    std::vector<int> statuses;
    for (const json& event : launch.Named("ProgressStopped")) {
        statuses.push_back(event.at("status"));
    }
    return statuses;
}

TEST_F(DemoAgainstServer, ThreeLaunchesLeaveExactlyWhatTheySentInTheDatabase) {
    ASSERT_FALSE(server.Url().empty()) << server.Process().Stderr();

    // First launch: ten steps, a win every third, paused for 1.5 s during the second
    // step. The steps need about 30.6 s of the demo's clock; 33 s leaves room for the
    // last report.
    const Launch first = RunDemo("first", server.Url(),
                                 {"--seconds", "33", "--levels", "10", "--win-every", "3",
                                  "--pause-at", "4", "--resume-at", "5.5"},
                                 {std::string("BRIXGM_SECRET_KEY=") + kDemoSecretKey}, 60.0);
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    ExpectWellFormed(first);
    ASSERT_FALSE(first.Named("Initialized").empty()) << first.stdoutText;
    const int64_t playerId = first.Named("Initialized").front().at("playerId");
    EXPECT_GT(playerId, 0);
    EXPECT_EQ(first.events.front(), (json{{"t", first.events.front().at("t")},
                                          {"event", "StatusChanged"},
                                          {"status", "Initializing"}}));
    EXPECT_EQ(first.Named("ControllerInitialized").size(), 1u);
    EXPECT_EQ(first.Named("ProgressStarted").size(), 10u);
    EXPECT_EQ(StoppedStatuses(first), (std::vector<int>{0, 0, 1, 0, 0, 1, 0, 0, 1, 0}));

    // Second launch: the service cannot be reached, the controller starts offline
    // and the one finished step stays on the device.
    Launch second;
    {
        E2e::RefusingPort nowhere;
        second = RunDemo(
            "second", nowhere.Url(),
            {"--seconds", "3.5", "--levels", "1", "--secret-key-file", keyFile.string()}, {}, 30.0);
    }
    ASSERT_EQ(second.exitCode, 0) << second.stderrText;
    ExpectWellFormed(second);
    EXPECT_TRUE(second.Named("Initialized").empty());
    EXPECT_FALSE(second.Named("StatusChanged").empty());
    EXPECT_EQ(second.Named("StatusChanged").back().at("status"), "Failed");
    EXPECT_EQ(second.Named("ControllerInitialized").size(), 1u);
    EXPECT_EQ(StoppedStatuses(second), (std::vector<int>{1}));

    // Third launch: back online, the same device, nothing played.
    const Launch third =
        RunDemo("third", server.Url(), {"--seconds", "2.5", "--secret-key-file", keyFile.string()},
                {}, 30.0);
    ASSERT_EQ(third.exitCode, 0) << third.stderrText;
    ExpectWellFormed(third);
    ASSERT_EQ(third.Named("Initialized").size(), 1u) << third.stdoutText;
    EXPECT_EQ(third.Named("Initialized").front().at("playerId"), playerId);

    server.Process().Signal(SIGTERM);
    ASSERT_EQ(server.Process().WaitFor(10.0), 0) << server.Process().Stderr();
    outputs.push_back(server.Process().Stdout() + server.Process().Stderr());

    // The key went over the wire only: no output and no file of the client holds it.
    for (const std::string& output : outputs) {
        EXPECT_EQ(output.find(kDemoSecretKey), std::string::npos);
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dataDir)) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(ReadFile(entry.path()).find(kDemoSecretKey), std::string::npos)
                << entry.path();
        }
    }

    const std::string deviceId = TestSupport::SqliteReader(dataDir / "settings.db")
                                     .Rows("SELECT value FROM settings WHERE key = 'gmDeviceId'")
                                     .at(0)
                                     .at(0);
    const TestSupport::TestDatabase& db = server.Database();
    // One player: the device id stored by the first launch came back with the third.
    EXPECT_EQ(db.Rows("SELECT player_id, game_id, device_id, client_version, handshake_count "
                      "FROM players"),
              (std::vector<std::vector<std::string>>{
                  {std::to_string(playerId), std::to_string(kDemoGameId), deviceId, "1.4", "2"}}));

    // One session, from the handshake to the pause at 4 s; resuming starts the next
    // one, which no pause ended.
    const auto sessions = db.Rows(
        "SELECT player_id, duration_s, rewarded_watched, interstitial_watched, banner_watched "
        "FROM sessions");
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0][0], std::to_string(playerId));
    EXPECT_NEAR(std::stoi(sessions[0][1]), 4, 1);
    EXPECT_EQ((std::vector<std::string>(sessions[0].begin() + 2, sessions[0].end())),
              (std::vector<std::string>{"0", "0", "0"}));

    // Steps of the first launch: L001 lost twice and won, then the same for L002 and
    // L003, then L004 lost; the second launch won L004, sent by the third. The level
    // rises only on a win, and GameStart closes at the first level start.
    using Key = std::pair<std::string, int>;
    const std::map<Key, int> expectedCounts = {
        {{"GameStart", 1}, 1}, {{"L001", 0}, 2}, {{"L001", 1}, 1},
        {{"L002", 0}, 2},      {{"L002", 1}, 1}, {{"L003", 0}, 2},
        {{"L003", 1}, 1},      {{"L004", 0}, 1}, {{"L004", 1}, 1}};
    std::map<Key, int> counts;
    for (const auto& row :
         db.Rows("SELECT step_name, status, step_count, step_duration_s FROM progress_tallies "
                 "WHERE player_id = " +
                 std::to_string(playerId))) {
        const Key key{row[0], std::stoi(row[1])};
        const int count = std::stoi(row[2]);
        const int duration = std::stoi(row[3]);
        counts[key] = count;
        // Two seconds a step, whole seconds each; the pause is not counted (it would
        // add 1.5 s to one of L001's losses). The demo's clock moves one frame per
        // frame, so a busy machine slows the run down without stretching a step.
        const int expected = key.first == "GameStart" ? 0 : 2 * count;
        EXPECT_GE(duration, expected) << key.first << key.second;
        EXPECT_LE(duration, expected + 1) << key.first << key.second;
    }
    EXPECT_EQ(counts, expectedCounts);

    // The app-events bridge reported the first open and the first completed level once
    // per installation, across the three launches.
    const std::string appEvents = ReadFile(dataDir / "app-events.jsonl");
    for (const char* event : {"\"FB_FirstOpen\"", "\"FB_FirstLevelCompleted\""}) {
        size_t first = appEvents.find(event);
        EXPECT_NE(first, std::string::npos) << event;
        EXPECT_EQ(appEvents.find(event, first + 1), std::string::npos) << event;
    }
}

TEST_F(DemoAgainstServer, StopsCleanlyOnSignals) {
    ASSERT_FALSE(server.Url().empty()) << server.Process().Stderr();
    for (const int signal : {SIGTERM, SIGINT}) {
        auto demo = E2e::StartDemo({"--tracker-url", server.Url(), "--game-id",
                                    std::to_string(kDemoGameId), "--data-dir", dataDir.string()},
                                   temp.Path() / "signalled",
                                   {std::string("BRIXGM_SECRET_KEY=") + kDemoSecretKey});
        ASSERT_TRUE(demo->WaitForLine(R"({"t":)", 10.0)) << demo->Stderr();
        demo->Signal(signal);
        EXPECT_EQ(demo->WaitFor(10.0), 0) << signal << demo->Stderr();
        EXPECT_NE(demo->Stderr().find("gm-demo: stopped"), std::string::npos);
    }
}

}  // namespace
