/*
 * Checks the game's default stats table and two ways of holding stats: the persistent one behind
 * PlayerData and PlayerStats, and the in-memory one of TempStats. The persistent case writes
 * through the property setters, saves, relaunches and initialises again, because saved values come
 * back through Initialize. The temporary case uses a small table of its own to show limits,
 * dirtiness and type errors.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/settings/Settings.h"
#include "player_state/game/PlayerData.h"
#include "player_state/game/StatKeys.h"
#include "player_state/jexstats/IntStat.h"
#include "player_state/jexstats/InvalidCastException.h"
#include "player_state/jexstats/PlayerStats.h"
#include "player_state/jexstats/TempStats.h"
#include "player_state/support/StatsFixture.h"

namespace {

using Engine::LogChannel;
using Game::Scripts::Models::PlayerData;
using Game::Scripts::Models::StatKeys;
using namespace Plugins::JexStats;

class PlayerDataTest : public PlayerStateTestSupport::StatsFixture {};

TEST_F(PlayerDataTest, TheDefaultTableListsTheGamesStatsInOrder) {
    EXPECT_EQ(PlayerData::Stats()->Keys(),
              (std::vector<std::string>{"CurrencyAmount", "PlayerLevel", "FirstLevelCompleted",
                                        "Vibration"}));
    EXPECT_EQ(PlayerData::TmpStats()->Count(), 0u);
    EXPECT_EQ(PlayerData::Stats()->Get(StatKeys::PlayerLevel)->Get<int32_t>(), 1);
}

TEST_F(PlayerDataTest, PropertiesGoThroughTheStoreAndOutliveARelaunch) {
    Initialize(PlayerData::Stats());
    PlayerData& data = PlayerData::Instance();
    data.SetCurrencyAmount(150);
    data.SetPlayerLevel(4);
    data.SetFirstLevelCompleted(true);
    data.SetVibration(false);
    PlayerStats::SaveDirtyStats();

    Relaunch();
    // After the relaunch the table is back at its defaults, so coins read 0 until Initialize loads
    // the saved 150.
    EXPECT_EQ(PlayerData::Stats()->Get(StatKeys::CurrencyAmount)->Get<int32_t>(), 0);
    Initialize(PlayerData::Stats());
    EXPECT_EQ(PlayerData::Instance().CurrencyAmount(), 150);
    EXPECT_EQ(PlayerData::Instance().PlayerLevel(), 4);
    EXPECT_TRUE(PlayerData::Instance().FirstLevelCompleted());
    EXPECT_FALSE(PlayerData::Instance().Vibration());
}

TEST_F(PlayerDataTest, TempStatsKeepTheirTableInMemoryOnly) {
    auto stats = std::make_shared<StatTable>();
    // The second argument is the upper limit, so the 12 set below is stored as 10.
    stats->Add("Combo", std::make_shared<IntStat>(0, 10));
    TempStats::Initialize(stats);
    TempStats::Set<int32_t>("Combo", 12);
    EXPECT_EQ(TempStats::Get<int32_t>("Combo"), 10);
    EXPECT_EQ(TempStats::GetMax<int32_t>("Combo"), 10);
    EXPECT_TRUE(stats->Get("Combo")->IsDirty());
    // The stat is dirty, yet its value has not reached the settings.
    EXPECT_FALSE(Engine::Settings::HasKey("Combo"));

    EXPECT_THROW(TempStats::Get<bool>("Combo"), InvalidCastException);
    // A wrong type throws both on reading and on writing, but reading logs nothing. The log is
    // checked between the two calls to tell them apart.
    EXPECT_TRUE(logs.Texts(LogChannel::Error).empty());
    EXPECT_THROW(TempStats::Set<bool>("Combo", true), InvalidCastException);
    EXPECT_TRUE(logs.Contains(LogChannel::Error,
                              "[Plugins.JexStats.TempStats] : Combo does NOT exist in "
                              "DefaultPlayerStats."));
}

}  // namespace
