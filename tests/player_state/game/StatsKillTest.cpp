// A game killed at any moment while it writes its stats, and started again from the same
// data directory, finds the stats of one whole write pass: the coins it was paid and the
// level it was raised to belong together. The game runs as a child process: this test
// binary started again, where StatsKillChild plays.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "engine/loop/Clock.h"
#include "engine/runtime/Runtime.h"
#include "engine/platform/FakePlatform.h"
#include "engine/platform/Platform.h"
#include "engine/settings/DataDirectory.h"
#include "engine/settings/Settings.h"
#include "player_state/game/PlayerData.h"
#include "player_state/game/StatKeys.h"
#include "player_state/jexstats/PlayerStats.h"
#include "support/ChildProcess.h"
#include "support/EngineFixture.h"

namespace {

using Game::Scripts::Models::PlayerData;
using Game::Scripts::Models::StatKeys;
using Plugins::JexStats::PlayerStats;

constexpr const char* kDataDirVariable = "BRIXEL_STATS_KILL_DATA_DIR";
constexpr int kCoinsPerLevel = 10;

// The game: each write pass pays 10 coins and raises the level by one, until it is
// killed. It first tells what it found: "ready <coins> <level>".
TEST(StatsKillChild, PaysAndRaisesTheLevelEachPassUntilKilled) {
    const char* dataDir = std::getenv(kDataDirVariable);
    if (dataDir == nullptr) {
        GTEST_SKIP() << "started by StatsKill as a child process";
    }
    Engine::DataDirectory::Set(dataDir);
    Engine::Platform::SetCurrent(std::make_unique<Engine::FakePlatform>());
    auto runtime = std::make_unique<Engine::Runtime>(std::make_unique<Engine::FakeClock>());
    PlayerStats::Initialize(PlayerData::Stats());
    PlayerData& data = PlayerData::Instance();
    std::cout << "ready " << data.CurrencyAmount() << " " << data.PlayerLevel() << std::endl;
    // Far more passes than the parent waits for; it kills this process long before.
    for (int pass = 0; pass < 1'000'000; ++pass) {
        data.SetCurrencyAmount(data.CurrencyAmount() + kCoinsPerLevel);
        data.SetPlayerLevel(data.PlayerLevel() + 1);
        PlayerStats::SaveDirtyStats();
    }
}

class StatsKill : public TestSupport::EngineFixture {};

TEST_F(StatsKill, AKillAtAnyMomentLeavesTheStatsOfOneWholePass) {
    const std::filesystem::path gameDir = tempDir.Path() / "game";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(0, 15'000);
    int lastLevel = 1;
    for (int kill = 0; kill < 30; ++kill) {
        SCOPED_TRACE("launch " + std::to_string(kill));
        TestSupport::ChildProcess game(std::filesystem::read_symlink("/proc/self/exe").string(),
                                       {"--gtest_filter=StatsKillChild.*"},
                                       tempDir.Path() / ("launch" + std::to_string(kill)),
                                       {std::string(kDataDirVariable) + "=" + gameDir.string()});
        const std::optional<std::string> ready = game.WaitForLine("ready ", 20.0);
        ASSERT_TRUE(ready) << game.Stdout() << game.Stderr();
        std::istringstream found(ready->substr(6));
        int coins = -1;
        int level = -1;
        found >> coins >> level;
        EXPECT_EQ(coins, kCoinsPerLevel * (level - 1));
        EXPECT_GE(level, lastLevel);  // what a finished pass stored is never lost
        lastLevel = level;
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        game.Signal(SIGKILL);
        ASSERT_EQ(game.WaitFor(20.0), 128 + SIGKILL) << game.Stdout() << game.Stderr();
    }
    Engine::DataDirectory::Set(gameDir);
    const int coins = Engine::Settings::GetInt(StatKeys::CurrencyAmount, -1);
    const int level = Engine::Settings::GetInt(StatKeys::PlayerLevel, -1);
    EXPECT_EQ(coins, kCoinsPerLevel * (level - 1));
    EXPECT_GT(level, lastLevel);  // the launches did get passes done
}

}  // namespace
