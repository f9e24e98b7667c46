// brixel-fight against gm-server, both as the real binaries in their own processes: a
// scripted player plays three levels headless on the fixed frame step. The device's
// settings must then hold the coins paid and the level reached, and the service's
// database the start of the game and each level's attempt with its result.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <signal.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "DemoProcesses.h"
#include "support/ChildProcess.h"
#include "support/SqliteReader.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;

constexpr int kFightGameId = 1001;
constexpr const char* kFightSecretKey = "e2e-fight-secret-4c1d";
using E2e::kFightBinary;

class FightAgainstServer : public testing::Test {
protected:
    E2e::Launch Fight(const std::vector<std::string>& extra) {
        std::vector<std::string> arguments = {
            "--headless",    "--game-id",  std::to_string(kFightGameId),
            "--tracker-url", server.Url(), "--data-dir",
            dataDir.string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        TestSupport::ChildProcess fight(kFightBinary, arguments, temp.Path() / "fight",
                                        {std::string("BRIXGM_SECRET_KEY=") + kFightSecretKey});
        return E2e::Finish(fight, 60.0);
    }

    // Opens the settings file anew for each lookup and returns the value as text. A key that is
    // not stored gives an empty string, the same as a stored empty value.
    std::string Setting(const std::string& key) {
        const auto rows = TestSupport::SqliteReader(dataDir / "settings.db")
                              .Rows("SELECT value FROM settings WHERE key = ?1", {key});
        return rows.empty() ? std::string() : rows.at(0).at(0);
    }

    TestSupport::TempDir temp;
    E2e::GmServer server{temp.Path(), E2e::TrackingGame(kFightGameId, kFightSecretKey)};
    std::filesystem::path dataDir = temp.Path() / "client";
};

TEST_F(FightAgainstServer, ThreeAutoplayedLevelsArePaidStoredAndTrackedWithTheirResults) {
    ASSERT_FALSE(server.Url().empty()) << server.Process().Stderr();
    const E2e::Launch run = Fight({"--autoplay", "3", "--seed", "5", "--win-rate", "0.5"});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ASSERT_EQ(run.events.size(), 3u) << run.stdoutText;

    // Each line follows from the one before: the level rises only on a win, the coins
    // grow by the score, and a level number always plays the same asset.
    int level = 1;
    int coins = 0;
    int wins = 0;
    std::map<int, std::string> assets;
    using Key = std::pair<std::string, int>;
    std::map<Key, int> expectedTallies = {{{"GameStart", 1}, 1}};
    for (const json& line : run.events) {
        ASSERT_TRUE(line.is_object()) << line;
        EXPECT_EQ(line.at("level"), level) << line;
        const std::string result = line.at("result");
        ASSERT_TRUE(result == "win" || result == "loss") << line;
        const int score = line.at("score");
        EXPECT_GE(score, 100);
        EXPECT_LE(score, 199);
        coins += score;
        EXPECT_EQ(line.at("coins"), coins) << line;
        EXPECT_TRUE(line.at("asset").get<std::string>().starts_with("Levels/Level_")) << line;
        auto [known, fresh] = assets.emplace(level, line.at("asset"));
        EXPECT_EQ(known->second, line.at("asset")) << line;
        // The winner landed at least one hit.
        const bool won = result == "win";
        EXPECT_GT(line.at(won ? "playerHits" : "botHits").get<int>(), 0) << line;
        EXPECT_GT(line.at("frames").get<int>(), 0) << line;
        EXPECT_NEAR(line.at("seconds").get<double>(), line.at("frames").get<double>() / 60.0, 1e-6)
            << line;
        ++expectedTallies[{fmt::format("L{:03}", level), won ? 1 : 0}];
        wins += won ? 1 : 0;
        level += won ? 1 : 0;
    }

    EXPECT_EQ(Setting("CurrencyAmount"), std::to_string(coins));
    EXPECT_EQ(Setting("PlayerLevel"), std::to_string(1 + wins));
    EXPECT_EQ(Setting("FirstLevelCompleted"), "1");
    // Every attempt reached the service: nothing waits on the device.
    for (const char* waiting : {"gmPlayerProgress", "gmNonFinalizedPlayerProgress"}) {
        const std::string stored = Setting(waiting);
        EXPECT_TRUE(stored.empty() || stored.find("\"L0") == std::string::npos)
            << waiting << ": " << stored;
    }

    const TestSupport::TestDatabase& db = server.Database();
    const auto players = db.Rows("SELECT player_id FROM players");
    ASSERT_EQ(players.size(), 1u);
    std::map<Key, int> tallies;
    for (const auto& row :
         db.Rows("SELECT step_name, status, step_count FROM progress_tallies WHERE player_id = " +
                 players[0][0])) {
        tallies[{row[0], std::stoi(row[1])}] = std::stoi(row[2]);
    }
    EXPECT_EQ(tallies, expectedTallies);

    // The key went over the wire only.
    EXPECT_EQ(run.stdoutText.find(kFightSecretKey), std::string::npos);
    EXPECT_EQ(run.stderrText.find(kFightSecretKey), std::string::npos);
}

TEST_F(FightAgainstServer, WithoutAutoplayItRunsInRealTimeUntilSignalledAndQuitsCleanly) {
    ASSERT_FALSE(server.Url().empty()) << server.Process().Stderr();
    int launches = 0;
    for (const int signal : {SIGTERM, SIGINT}) {
        TestSupport::ChildProcess fight(
            kFightBinary,
            {"--headless", "--game-id", std::to_string(kFightGameId), "--tracker-url", server.Url(),
             "--data-dir", dataDir.string()},
            temp.Path() / "realtime", {std::string("BRIXGM_SECRET_KEY=") + kFightSecretKey});
        ++launches;
        // Running once the service has seen this launch's handshake.
        const auto handshakes = [&] {
            const auto rows = server.Database().Rows("SELECT handshake_count FROM players");
            return rows.empty() ? 0 : std::stoi(rows[0][0]);
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (handshakes() < launches && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        fight.Signal(signal);
        EXPECT_EQ(fight.WaitFor(10.0), 0) << signal << fight.Stderr();
        EXPECT_EQ(fight.Stdout(), "") << signal;
    }
    EXPECT_EQ(server.Database().Rows("SELECT player_id FROM players").size(), 1u);
}

}  // namespace
