// brixel-fight killed (SIGKILL) at random moments while it autoplays against a real
// gm-server, then started again from the same data folder, many times over: the
// service must hold every finished step once, and the device the coins and level
// that its launches showed, in a settings file that is whole.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "DemoProcesses.h"
#include "support/ChildProcess.h"
#include "support/SanitizedRuns.h"
#include "support/SqliteReader.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

namespace {

using nlohmann::json;

constexpr int kKillGameId = 1001;
constexpr const char* kKillSecretKey = "e2e-kill-secret-9b2e";
// The run on PostgreSQL repeats one on SQLite to check the other store's deduplication;
// there the kills are fewer too: the count matters for the odds of hitting a window, the
// sanitizers and the store for what each launch does.
constexpr int kKillsOnSqlite = TestSupport::ShorterUnderSanitizers(20, 3);
const int kKills =
    TestSupport::TestDatabase::FromEnvironment() == TestSupport::TestDatabase::Kind::Postgres
        ? std::min(kKillsOnSqlite, 6)
        : kKillsOnSqlite;
using E2e::kFightBinary;

class KillDuringPlay : public testing::Test {
protected:
    std::unique_ptr<TestSupport::ChildProcess> Start(int levels, unsigned seed) {
        return std::make_unique<TestSupport::ChildProcess>(
            kFightBinary,
            std::vector<std::string>{"--headless", "--autoplay", std::to_string(levels), "--seed",
                                     std::to_string(seed), "--win-rate", "0.5", "--game-id",
                                     std::to_string(kKillGameId), "--tracker-url", server.Url(),
                                     "--data-dir", dataDir.string()},
            temp.Path() / fmt::format("fight{}", ++launches),
            std::vector<std::string>{std::string("BRIXGM_SECRET_KEY=") + kKillSecretKey});
    }

    // The level-end lines a launch printed in whole (a kill may cut the last one).
    static std::vector<json> Lines(const std::string& output) {
        std::vector<json> lines;
        std::istringstream text(output);
        for (std::string line; std::getline(text, line);) {
            if (!text.eof()) {
                lines.push_back(json::parse(line));
            }
        }
        return lines;
    }

    // Counts what the launch showed and checks what it left on the device.
    void Took(const std::vector<json>& lines) {
        for (const json& line : lines) {
            losses += line.at("result") == "loss" ? 1 : 0;
            coinsShown = line.at("coins");
            levelShown = line.at("level").get<int>() + (line.at("result") == "win" ? 1 : 0);
        }
        TestSupport::SqliteReader settings(dataDir / "settings.db");
        EXPECT_EQ(settings.Rows("PRAGMA integrity_check"),
                  (std::vector<std::vector<std::string>>{{"ok"}}));
        for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
            EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos)
                << entry.path();
        }
        const auto setting = [&](const std::string& key, int otherwise) {
            const auto rows = settings.Rows("SELECT value FROM settings WHERE key = ?1", {key});
            return rows.empty() ? otherwise : std::stoi(rows[0][0]);
        };
        const int level = setting("PlayerLevel", 1);
        // A win shown but killed before it was stored is played again; never the reverse.
        EXPECT_GE(level, levelShown - 1);
        EXPECT_GE(setting("CurrencyAmount", 0), coinsShown) << "the coins fell below a payout";
        EXPECT_EQ(setting("gmProgressLevel", 1), level) << "the backend's level drifted";
    }

    // The attempts the service has tallied so far.
    int StepsTaken() const {
        const auto rows =
            server.Database().Rows("SELECT COALESCE(SUM(step_count), 0) FROM progress_tallies");
        return rows.empty() ? 0 : static_cast<int>(std::stod(rows[0][0]));
    }

    TestSupport::TempDir temp;
    E2e::GmServer server{temp.Path(), E2e::TrackingGame(kKillGameId, kKillSecretKey)};
    std::filesystem::path dataDir = temp.Path() / "client";
    int launches = 0;
    int losses = 0;
    int coinsShown = 0;
    int levelShown = 1;
};

TEST_F(KillDuringPlay, NoStepIsLostOrDoubledAndCoinsAndLevelHold) {
    ASSERT_FALSE(server.Url().empty()) << server.Process().Stderr();
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(fmt::format("kill moments drawn with seed {}", seed));
    std::mt19937 random(seed);

    // How long a launch of one level takes here sets the span the kills fall in.
    const auto began = std::chrono::steady_clock::now();
    auto whole = Start(1, random());
    ASSERT_EQ(whole->WaitFor(60.0), 0) << whole->Stderr();
    const std::chrono::duration<double> span = std::chrono::steady_clock::now() - began;
    Took(Lines(whole->Stdout()));

    // Half the kills fall at random moments, half as soon as the service has stored a
    // batch: before the device can forget it, where a kill would have it sent twice.
    std::uniform_real_distribution<double> moment(0.0, 1.5 * span.count());
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE(fmt::format("kill {}", kill));
        const int taken = StepsTaken();
        auto fight = Start(40, random());
        const auto killAt = std::chrono::steady_clock::now() +
                            std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(moment(random)));
        if (kill % 2 == 0) {
            std::this_thread::sleep_until(killAt);
        } else {
            while (StepsTaken() == taken && std::chrono::steady_clock::now() < killAt + span) {
            }
        }
        fight->Signal(SIGKILL);
        ASSERT_TRUE(fight->WaitFor(10.0).has_value());
        Took(Lines(fight->Stdout()));
    }

    whole = Start(1, random());
    ASSERT_EQ(whole->WaitFor(60.0), 0) << whole->Stderr();
    const std::vector<json> last = Lines(whole->Stdout());
    ASSERT_EQ(last.size(), 1u);
    Took(last);
    TestSupport::SqliteReader settings(dataDir / "settings.db");
    EXPECT_EQ(settings.Rows("SELECT value FROM settings WHERE key = 'CurrencyAmount'"),
              (std::vector<std::vector<std::string>>{{std::to_string(coinsShown)}}));
    EXPECT_EQ(settings.Rows("SELECT value FROM settings WHERE key = 'PlayerLevel'"),
              (std::vector<std::vector<std::string>>{{std::to_string(levelShown)}}));

    // Each level below the one reached was won exactly once; a loss reached the service
    // once when it was stored, and a kill can fall only between one loss shown and
    // stored.
    const TestSupport::TestDatabase& db = server.Database();
    std::map<std::string, int> wins;
    int lossesTaken = 0;
    for (const auto& row : db.Rows("SELECT step_name, status, step_count FROM progress_tallies")) {
        if (row[1] == "1") {
            wins[row[0]] = std::stoi(row[2]);
        } else {
            lossesTaken += std::stoi(row[2]);
        }
    }
    std::map<std::string, int> expectedWins = {{"GameStart", 1}};
    for (int level = 1; level < levelShown; ++level) {
        expectedWins[fmt::format("L{:03}", level)] = 1;
    }
    EXPECT_EQ(wins, expectedWins);
    EXPECT_LE(lossesTaken, losses) << "a loss reached the service twice";
    EXPECT_GE(lossesTaken, losses - kKills) << "a stored loss never reached the service";
    std::cout << fmt::format("{} launches, {} killed: {} levels won, {} losses shown, {} taken\n",
                             launches, kKills, levelShown - 1, losses, lossesTaken);
}

}  // namespace
