/*
 * Runs the stat store against a real settings file and checks what ends up in memory, in that file
 * and in the log. Each test hands a table to Initialize before it goes through PlayerStats; a row
 * that is meant to be loaded is written before that call, and a key without a row is seeded with
 * its default. Later changes live only in memory, marked dirty, until SaveDirtyStats, the timed
 * loop, a pause or a quit writes them. Tests that damage the database file itself close the
 * settings store first, and the next use of Settings opens it again.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/clock/DateTime.h"
#include "engine/log/LogCapture.h"
#include "engine/loop/Time.h"
#include "engine/settings/Settings.h"
#include "foundation/utils/ArgumentException.h"
#include "player_state/game/PlayerData.h"
#include "player_state/game/StatKeys.h"
#include "player_state/jexstats/BoolStat.h"
#include "player_state/jexstats/CustomStatException.h"
#include "player_state/jexstats/DateStat.h"
#include "player_state/jexstats/FloatStat.h"
#include "player_state/jexstats/IntStat.h"
#include "player_state/jexstats/InvalidCastException.h"
#include "player_state/jexstats/LongStat.h"
#include "player_state/jexstats/PlayerStats.h"
#include "player_state/jexstats/StringStat.h"
#include "player_state/support/CommitCounter.h"
#include "player_state/support/StatsFixture.h"

namespace {

using Engine::LogChannel;
using Engine::Settings;
using Engine::SettingsStore;
using Game::Scripts::Models::PlayerData;
using Game::Scripts::Models::StatKeys;
using namespace Plugins::JexStats;

class PlayerStatsTest : public PlayerStateTestSupport::StatsFixture {};

TEST_F(PlayerStatsTest, FirstLaunchSeedsEveryDefaultInOneTransaction) {
    // Has to be built before Initialize, or the seeding commit would go uncounted.
    PlayerStateTestSupport::CommitCounter commits;
    Initialize(PlayerData::Stats());

    EXPECT_EQ(commits.Count(), 1);
    EXPECT_EQ(Settings::KindOf(StatKeys::CurrencyAmount), SettingsStore::ValueKind::Int);
    // The fallback of -1 differs from the seeded 0, so a missing row can not pass for a stored
    // zero. The true given to FirstLevelCompleted below serves the same purpose.
    EXPECT_EQ(Settings::GetInt(StatKeys::CurrencyAmount, -1), 0);
    EXPECT_EQ(Settings::GetInt(StatKeys::PlayerLevel), 1);
    EXPECT_EQ(Settings::KindOf(StatKeys::FirstLevelCompleted), SettingsStore::ValueKind::Bool);
    EXPECT_FALSE(Settings::GetBool(StatKeys::FirstLevelCompleted, true));
    EXPECT_TRUE(Settings::GetBool(StatKeys::Vibration));
    // Nothing is dirty after seeding: the save loop's first pass writes nothing.
    RunFor(20.0, 10.0);
    // The twenty seconds just run outlast the loop's wait, which the save loop test places between
    // 14 and 16 seconds. So at least one pass has gone by, and the count still covers the seeding
    // alone.
    EXPECT_EQ(commits.Count(), 1);
}

TEST_F(PlayerStatsTest, SetsClampToTheBoundsAndEqualValuesChangeNothing) {
    Initialize(PlayerData::Stats());
    PlayerData& data = PlayerData::Instance();
    int changed = 0;
    // Subscribed after Initialize, because loading can put new stat objects into the table and a
    // handler on an old one would stay silent.
    for (const char* key : {StatKeys::CurrencyAmount, StatKeys::PlayerLevel}) {
        PlayerData::Stats()->Get(key)->Changed.Add([&] { ++changed; });
    }
    // The cases build on each other: each starts from the value the one before it left. Currency
    // goes 0, 0, 250, 0, 0 and level 1, 1, 7, 1, 1. `changes` compares the clamped value with the
    // current one, not the requested one, so -5 counts as a change after 250 but not after 0.
    // Reordering the rows changes the expected counts.
    struct Case {
        const char* key;
        int32_t set;
        int32_t expected;
        int changes;
    };
    const Case cases[] = {
        {StatKeys::CurrencyAmount, -5, 0, 0},  // clamped to the current 0: no change
        {StatKeys::CurrencyAmount, 250, 250, 1},
        {StatKeys::CurrencyAmount, -5, 0, 1},
        {StatKeys::CurrencyAmount, 0, 0, 0},
        {StatKeys::PlayerLevel, 0, 1, 0},
        {StatKeys::PlayerLevel, 7, 7, 1},
        {StatKeys::PlayerLevel, std::numeric_limits<int32_t>::min(), 1, 1},
        {StatKeys::PlayerLevel, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " := " + std::to_string(c.set));
        changed = 0;
        PlayerStats::Set<int32_t>(c.key, c.set);
        EXPECT_EQ(PlayerStats::Get<int32_t>(c.key), c.expected);
        EXPECT_EQ(changed, c.changes);
    }
    // The named accessors read the same stats as the keyed Get, so they show what the last case of
    // each key left behind.
    EXPECT_EQ(data.CurrencyAmount(), 0);
    EXPECT_EQ(data.PlayerLevel(), 1);
}

// Changed is raised within each set, 0 to 10 and then 10 to 20, while storing waits for a pass.
// That pass writes both dirty stats in one commit and sees only the final 20; the 10 never reaches
// the file.
TEST_F(PlayerStatsTest, TwoChangingSetsBetweenPassesRaiseChangedTwiceAndWriteOnce) {
    Initialize(PlayerData::Stats());
    int changed = 0;
    PlayerData::Stats()->Get(StatKeys::CurrencyAmount)->Changed.Add([&] { ++changed; });
    // Built after Initialize to keep the seeding commit out of the count. It reopens the settings
    // store, but the stats in memory and their handlers are not touched by that.
    PlayerStateTestSupport::CommitCounter commits;

    PlayerData::Instance().SetCurrencyAmount(10);
    PlayerData::Instance().SetCurrencyAmount(20);
    PlayerData::Instance().SetPlayerLevel(3);
    PlayerStats::SaveDirtyStats();
    PlayerStats::SaveDirtyStats();  // nothing dirty any more: no write

    EXPECT_EQ(changed, 2);
    EXPECT_EQ(commits.Count(), 1);
    EXPECT_EQ(Settings::GetInt(StatKeys::CurrencyAmount), 20);
    EXPECT_EQ(Settings::GetInt(StatKeys::PlayerLevel), 3);
    EXPECT_FALSE(PlayerData::Stats()->Get(StatKeys::CurrencyAmount)->IsDirty());
}

// A pass that the settings store refuses loses nothing: its stats stay dirty and the
// next pass stores them. The failure is told once, not by every pass.
TEST_F(PlayerStatsTest, APassThatCouldNotBeStoredIsStoredByTheNextOne) {
    Initialize(PlayerData::Stats());
    PlayerData::Instance().SetCurrencyAmount(70);
    const std::filesystem::path file = tempDir.Path() / "settings.db";
    // Closed first, so that the store holds no connection to the files about to be deleted and has
    // to open the path anew on the next pass.
    Settings::Close();
    // The write-ahead log and the shared memory file belong to the database and go with it.
    // Removing one that does not exist is no error, so it does not matter which of them are there.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(file.string() + suffix);
    }
    std::filesystem::create_directory(file);  // the store can not open a folder
    PlayerStats::SaveDirtyStats();
    // Changed between the two failing passes, so the later pass has to store a stat from before
    // the first failure and one from after it.
    PlayerData::Instance().SetPlayerLevel(4);
    PlayerStats::SaveDirtyStats();
    EXPECT_TRUE(PlayerData::Stats()->Get(StatKeys::CurrencyAmount)->IsDirty());
    const std::string told = "The player's stats are NOT being saved";
    EXPECT_EQ(logs.Count(LogChannel::Error, told), 1u);

    // The folder is empty, so a plain remove is enough, and the store can create its file at that
    // path again.
    std::filesystem::remove(file);
    PlayerStats::SaveDirtyStats();
    EXPECT_FALSE(PlayerData::Stats()->Get(StatKeys::CurrencyAmount)->IsDirty());
    // The new database has no rows from the first seeding, so 70 and 4 can only come from the pass
    // just run.
    EXPECT_EQ(Settings::GetInt(StatKeys::CurrencyAmount), 70);
    EXPECT_EQ(Settings::GetInt(StatKeys::PlayerLevel), 4);
    EXPECT_TRUE(logs.Contains(LogChannel::Warning, "The player's stats are saved again"));
}

TEST_F(PlayerStatsTest, TheSaveLoopWritesWithinFifteenRealSecondsAndPauseAndQuitWriteAtOnce) {
    Initialize(PlayerData::Stats());
    Engine::Time::SetTimeScale(0.0f);  // the loop waits in real time
    PlayerData::Instance().SetCurrencyAmount(40);
    RunFor(14.0, 10.0);
    // Settings still gives the seeded 0 while the stat in memory is already 40. After 14 seconds
    // the wait is not over; the 2 seconds that follow bring it to 16, past the limit of 15.
    EXPECT_EQ(Settings::GetInt(StatKeys::CurrencyAmount), 0);
    RunFor(2.0, 10.0);
    EXPECT_EQ(Settings::GetInt(StatKeys::CurrencyAmount), 40);

    PlayerData::Instance().SetCurrencyAmount(41);
    // False means the game resumes, and that writes nothing: memory holds 41, the store still 40.
    // Only the call with true saves.
    PlayerStats::OnPauseStateChanged(false);
    EXPECT_EQ(Settings::GetInt(StatKeys::CurrencyAmount), 40);
    PlayerStats::OnPauseStateChanged(true);
    EXPECT_EQ(Settings::GetInt(StatKeys::CurrencyAmount), 41);
    PlayerData::Instance().SetVibration(false);
    PlayerStats::OnAppQuit();
    EXPECT_FALSE(Settings::GetBool(StatKeys::Vibration, true));
}

// The second call comes while the first one's coroutine is still running. The new loop is refused
// with a logged error and the call returns normally.
TEST_F(PlayerStatsTest, ASecondInitializeStartsNoSecondSaveLoop) {
    Initialize(PlayerData::Stats());
    Initialize(PlayerData::Stats());
    EXPECT_TRUE(logs.Contains(LogChannel::Error, "Coroutine ALREADY exists!"));
}

TEST_F(PlayerStatsTest, StoredValuesWithinTheBoundsLoadAndKeepTheRegisteredBounds) {
    Settings::SetInt(StatKeys::CurrencyAmount, 7);
    // The largest int32 is also the upper bound of the level, so this row shows that the bound
    // itself counts as inside the range.
    Settings::SetInt(StatKeys::PlayerLevel, std::numeric_limits<int32_t>::max());
    Settings::SetBool(StatKeys::Vibration, false);
    Initialize(PlayerData::Stats());

    EXPECT_EQ(PlayerData::Instance().CurrencyAmount(), 7);
    EXPECT_EQ(PlayerData::Instance().PlayerLevel(), std::numeric_limits<int32_t>::max());
    EXPECT_FALSE(PlayerData::Instance().Vibration());
    // SetInt stored bare values, so the bounds can only come from the table. The loaded stat must
    // carry them on, or the -3 set below would be kept instead of becoming 0.
    EXPECT_EQ(PlayerStats::GetMin<int32_t>(StatKeys::CurrencyAmount), 0);
    EXPECT_EQ(PlayerStats::GetMax<int32_t>(StatKeys::PlayerLevel),
              std::numeric_limits<int32_t>::max());
    PlayerData::Instance().SetCurrencyAmount(-3);
    EXPECT_EQ(PlayerData::Instance().CurrencyAmount(), 0);
}

// A stored value no stat of its key can hold (a level of 0, a hand-edited row) is no
// value of the stat: the stat starts from its default and the row is kept aside, all
// of it.
TEST_F(PlayerStatsTest, StoredValuesOutsideTheBoundsAreSetAsideAndTheStatStartsFromItsDefault) {
    // Each case stores `stored` with SetInt, lets `edit` change the row through SQL where it is
    // not empty, and then expects `loaded` in memory. The SQL is needed for rows that SetInt can
    // not produce.
    struct Case {
        const char* name;
        const char* key;
        // Run on the settings file after the row was written with SetInt.
        std::string edit;
        int32_t stored;
        int32_t loaded;
        // The aside copy: an int, a 64-bit value or none (the row is kept as it is).
        std::optional<int64_t> aside;
        std::string logged;
    };
    // 4294967301 is 2^32 + 5. Cut down to 32 bits it would read as 5, a valid amount, so the
    // expected 0 shows that the range is checked on the full 64-bit number. The aside copy must
    // keep that full number too.
    const Case cases[] = {
        {"level 0", StatKeys::PlayerLevel, "", 0, 1, 0, "0 is outside the stat's range 1 to"},
        {"level -5", StatKeys::PlayerLevel, "", -5, 1, -5, "-5 is outside the stat's range"},
        {"coins below 0", StatKeys::CurrencyAmount, "", -7, 0, -7, "-7 is outside"},
        {"coins beyond 32 bits", StatKeys::CurrencyAmount,
         "UPDATE settings SET value = 4294967301 WHERE key = 'CurrencyAmount'", 0, 0, 4294967301,
         "4294967301 is outside the stat's range 0 to 2147483647"},
        {"coins as a real in an int row", StatKeys::CurrencyAmount,
         "UPDATE settings SET value = 12.5 WHERE key = 'CurrencyAmount'", 0, 0, std::nullopt,
         "is marked int but holds no whole number; it is kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs an empty store and an empty log. A copy left from the case before, such
        // as PlayerLevelCorrupt, would push the next one to another side key, and an old log line
        // could satisfy the check for a new one.
        Relaunch();
        Settings::DeleteAll();
        logs.Clear();
        Settings::SetInt(c.key, c.stored);
        if (!c.edit.empty()) {
            // The store is closed while a second connection edits the row, so Initialize reads the
            // edited row through a connection opened afterwards.
            Settings::Close();
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open((tempDir.Path() / "settings.db").c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, c.edit.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        Initialize(PlayerData::Stats());
        EXPECT_EQ(PlayerStats::Get<int32_t>(c.key), c.loaded);
        EXPECT_TRUE(logs.Contains(LogChannel::Error, c.logged))
            << testing::PrintToString(logs.Texts(LogChannel::Error));
        const std::string asideKey = std::string(c.key) + "Corrupt";
        // The copy's type follows the size of the number: -5 is read back as an int, 4294967301 as
        // a 64-bit value. The fallback 99 is neither an expected copy nor a default, so a missing
        // row fails the check. Where no copy is expected, the side key must not exist at all.
        if (!c.aside) {
            EXPECT_FALSE(Settings::HasKey(asideKey));
        } else if (std::in_range<int32_t>(*c.aside)) {
            EXPECT_EQ(Settings::GetInt(asideKey, 99), *c.aside);
            EXPECT_EQ(Settings::GetInt(c.key, 99), c.loaded);
        } else {
            EXPECT_EQ(Settings::GetInt64(asideKey, 99), *c.aside);
            EXPECT_EQ(Settings::GetInt(c.key, 99), c.loaded);
        }
    }
}

TEST_F(PlayerStatsTest, ASubscriptionOnAStatThatLoadingReplacedNeverFires) {
    Settings::SetInt(StatKeys::CurrencyAmount, 5);
    // Holding the old stat keeps it alive after the table lets go of it. Otherwise the new stat
    // could be placed at the same address, and the comparison of pointers below would prove
    // nothing.
    const std::shared_ptr<BaseStat> before = PlayerData::Stats()->Get(StatKeys::CurrencyAmount);
    int early = 0;
    before->Changed.Add([&] { ++early; });
    Initialize(PlayerData::Stats());
    int late = 0;
    PlayerData::Stats()->Get(StatKeys::CurrencyAmount)->Changed.Add([&] { ++late; });

    // The loaded value is 5, so setting 6 is a real change and has to raise Changed on the stat
    // now in the table, and on that one only.
    PlayerData::Instance().SetCurrencyAmount(6);
    EXPECT_NE(PlayerData::Stats()->Get(StatKeys::CurrencyAmount), before);
    EXPECT_EQ(early, 0);
    EXPECT_EQ(late, 1);
}

TEST_F(PlayerStatsTest, WrongTypesAndUnknownKeysAreLoggedWithTheKeyAndPassedOn) {
    Initialize(PlayerData::Stats());
    // The type must match exactly: an int stat is not widened to 64 bits on request. The log line
    // has the same text for a wrong type and for an unknown key; only the exception type tells the
    // two apart.
    EXPECT_THROW(PlayerStats::Get<int64_t>(StatKeys::CurrencyAmount), InvalidCastException);
    EXPECT_TRUE(logs.Contains(LogChannel::Error,
                              "[Plugins.JexStats.PlayerStats] : CurrencyAmount "
                              "does NOT exist in DefaultPlayerStats."));
    EXPECT_THROW(PlayerStats::Set<float>(StatKeys::Vibration, 1.0f), InvalidCastException);
    EXPECT_TRUE(
        logs.Contains(LogChannel::Error, "Vibration does NOT exist in DefaultPlayerStats."));
    EXPECT_THROW(PlayerStats::Get<int32_t>("Gems"), BrixelUtils::KeyNotFoundException);
    EXPECT_TRUE(logs.Contains(LogChannel::Error, "Gems does NOT exist in DefaultPlayerStats."));
    try {
        // Caught by hand because the empty message is checked as well. The line after the call is
        // reached only if nothing was thrown.
        PlayerStats::Get<std::string>(StatKeys::PlayerLevel);
        ADD_FAILURE() << "no exception";
    } catch (const InvalidCastException& error) {
        EXPECT_STREQ(error.what(), "");
    }
    // Bounds pass failures on without a line.
    logs.Clear();
    // The first call asks a bool stat for int bounds, the second an int stat for 64-bit bounds.
    // Both are type mismatches as in Get above, but here the log, cleared just before, has to stay
    // empty.
    EXPECT_THROW(PlayerStats::GetMin<int32_t>(StatKeys::Vibration), InvalidCastException);
    EXPECT_THROW(PlayerStats::GetMin<int64_t>(StatKeys::CurrencyAmount), InvalidCastException);
    EXPECT_TRUE(logs.Texts(LogChannel::Error).empty());
    EXPECT_TRUE(PlayerStats::HasStat(StatKeys::PlayerLevel));
    // HasStat answers an unknown key with false where Get throws, so it suits a check made
    // beforehand.
    EXPECT_FALSE(PlayerStats::HasStat("Gems"));
}

TEST_F(PlayerStatsTest, BoundsOfATypeWithoutThemAreACustomStatException) {
    Initialize(PlayerData::Stats());
    try {
        // The type matches the stat here, so the failure comes from bool having no bounds and not
        // from a mismatch.
        PlayerStats::GetMax<bool>(StatKeys::FirstLevelCompleted);
        ADD_FAILURE() << "no exception";
    } catch (const CustomStatException& error) {
        EXPECT_STREQ(error.what(), "Given Type: bool is NOT numerical");
    }
    // This request is wrong twice: the stat is an int, and strings have no bounds. Getting
    // CustomStatException shows that the check for a numerical type comes before the comparison
    // with the stat.
    EXPECT_THROW(PlayerStats::GetMin<std::string>(StatKeys::CurrencyAmount), CustomStatException);
}

// Every kind of scalar stat goes to the settings store with its own value type and
// comes back from it after a relaunch.
TEST_F(PlayerStatsTest, EveryScalarKindRoundTripsThroughTheSettingsStore) {
    const Engine::DateTime date(2026, 12, 24, 7, 30, 5);
    // Builds fresh stats for each launch. The second table holds defaults again, so the values
    // read after the relaunch can only come from the settings store.
    auto table = [] {
        auto stats = std::make_shared<StatTable>();
        stats->Add("Volume", std::make_shared<FloatStat>(0.0f, 1.0f, 0.5f));
        stats->Add("Xp", std::make_shared<LongStat>(0, int64_t{1} << 40));
        stats->Add("Name", std::make_shared<StringStat>("Rookie"));
        stats->Add("Since", std::make_shared<DateStat>());
        stats->Add("Sound", std::make_shared<BoolStat>(true));
        return stats;
    };
    Initialize(table());
    EXPECT_EQ(Settings::KindOf("Since"), SettingsStore::ValueKind::Int64);
    EXPECT_FLOAT_EQ(Settings::GetFloat("Volume"), 0.5f);
    PlayerStats::Set<float>("Volume", 3.0f);  // clamped to 1
    // 2^50 is clamped to the upper bound 2^40. That number does not fit 32 bits, so a round trip
    // through an int would show.
    PlayerStats::Set<int64_t>("Xp", int64_t{1} << 50);
    PlayerStats::Set<std::string>("Name", "Champion");
    PlayerStats::Set<Engine::DateTime>("Since", date);
    PlayerStats::Set<bool>("Sound", false);
    PlayerStats::SaveDirtyStats();

    Relaunch();
    Initialize(table());
    EXPECT_FLOAT_EQ(PlayerStats::Get<float>("Volume"), 1.0f);
    EXPECT_EQ(PlayerStats::Get<int64_t>("Xp"), int64_t{1} << 40);
    EXPECT_EQ(PlayerStats::GetMax<int64_t>("Xp"), int64_t{1} << 40);
    EXPECT_EQ(PlayerStats::Get<std::string>("Name"), "Champion");
    EXPECT_EQ(PlayerStats::Get<Engine::DateTime>("Since"), date);
    EXPECT_FALSE(PlayerStats::Get<bool>("Sound"));
    EXPECT_EQ(Settings::GetInt64("Since"), date.Ticks());
}

TEST_F(PlayerStatsTest, ADateStoredInThePackedFormLoadsAsItsDate) {
    const Engine::DateTime date(2024, 2, 29, 12, 0, 0);
    // Ticks with bit 62 set on top. Loading has to give the plain date, so the mark must not count
    // as part of the ticks. Saving uses the ticks alone, as the round trip test above checks.
    Settings::SetInt64("Since", static_cast<int64_t>((uint64_t{1} << 62) | uint64_t(date.Ticks())));
    auto stats = std::make_shared<StatTable>();
    stats->Add("Since", std::make_shared<DateStat>());
    Initialize(stats);
    EXPECT_EQ(PlayerStats::Get<Engine::DateTime>("Since"), date);
}

// A value stored under a stat key with another type, or a 64-bit number that is no
// date in either form, is kept under a side key; the stat starts from its default,
// which replaces the original in the same transaction.
TEST_F(PlayerStatsTest, StoredValuesOfAnotherTypeAreSetAsideAndTheStatStartsFromItsDefault) {
    // The string and the float have the wrong type for their stats. The -1 under Since has the
    // type a date is stored in, and is refused for its value.
    Settings::SetString(StatKeys::CurrencyAmount, "lots");
    Settings::SetInt(StatKeys::CurrencyAmount + std::string("Corrupt"), 1);  // an older aside
    Settings::SetFloat(StatKeys::Vibration, 0.25f);
    Settings::SetInt64("Since", -1);
    auto stats = PlayerData::Stats();
    stats->Add("Since", std::make_shared<DateStat>());
    {
        // The counter starts after the rows above are written, so they are not counted. The single
        // commit covers the three copies, the three defaults that replace them and the seeding of
        // the stats that had no row.
        PlayerStateTestSupport::CommitCounter commits;
        Initialize(stats);
        EXPECT_EQ(commits.Count(), 1);
    }
    EXPECT_EQ(PlayerData::Instance().CurrencyAmount(), 0);
    EXPECT_TRUE(PlayerData::Instance().Vibration());
    EXPECT_EQ(PlayerStats::Get<Engine::DateTime>("Since"), Engine::DateTime::MinValue());

    // The first side key was taken, so the copy moves on to the next number and the older 1 stays
    // untouched.
    EXPECT_EQ(Settings::GetString("CurrencyAmountCorrupt2"), "lots");
    EXPECT_EQ(Settings::GetInt("CurrencyAmountCorrupt"), 1);
    EXPECT_EQ(Settings::KindOf(StatKeys::CurrencyAmount), SettingsStore::ValueKind::Int);
    EXPECT_FLOAT_EQ(Settings::GetFloat("VibrationCorrupt"), 0.25f);
    EXPECT_TRUE(Settings::GetBool(StatKeys::Vibration));
    EXPECT_EQ(Settings::GetInt64("SinceCorrupt", 7), -1);
    // The earliest date is stored as 0 ticks. The fallback 7 keeps a missing row from passing for
    // it.
    EXPECT_EQ(Settings::GetInt64("Since", 7), 0);
    EXPECT_TRUE(logs.Contains(LogChannel::Error,
                              "Stored value under CurrencyAmount is set aside under "
                              "CurrencyAmountCorrupt2 because it holds a string value where its "
                              "stat keeps an int value; the stat starts from its default"));
    EXPECT_TRUE(logs.Contains(LogChannel::Error, "Stored value under Since is set aside"));
}

// A value of a type number this build does not know (a newer build wrote it) can not be
// copied aside: it stays as it is, and the stat starts from its default.
TEST_F(PlayerStatsTest, AStoredValueOfAnUnknownTypeIsKeptAsItIs) {
    // 5 is a valid level, so only the changed type number can be the reason that it is not loaded.
    Settings::SetInt(StatKeys::PlayerLevel, 5);
    Settings::Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((tempDir.Path() / "settings.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE settings SET type = 9 WHERE key = 'PlayerLevel'", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    Initialize(PlayerData::Stats());
    EXPECT_EQ(PlayerData::Instance().PlayerLevel(), 1);
    // The kind is still Other, so the default of 1 exists in memory only and was not written over
    // the row.
    EXPECT_EQ(Settings::KindOf(StatKeys::PlayerLevel), SettingsStore::ValueKind::Other);
    EXPECT_FALSE(Settings::HasKey("PlayerLevelCorrupt"));
    EXPECT_TRUE(logs.Contains(LogChannel::Error,
                              "Stored value under PlayerLevel is of a type "
                              "this build can NOT read"));
}

// A stat of type double, a type the store can neither write nor read. GetBoxed checks the
// requested type before it hands out its value, so the failures below come from the store and not
// from a broken stat.
class UnsupportedStat : public BaseStat {
public:
    const StatType& GetStatType() const override { return StatType::Of<double>(); }

protected:
    std::any GetBoxed(const StatType& type) override {
        ValidateType(type);
        return 0.0;
    }
};

TEST_F(PlayerStatsTest, AStatOfAnUnsupportedTypeMakesInitializeFail) {
    auto stats = std::make_shared<StatTable>();
    stats->Add("Ratio", std::make_shared<UnsupportedStat>());
    try {
        // Calls the store directly, without the fixture's frames, as the call is expected to
        // throw. There is no row for Ratio yet, so this attempt fails while storing the default,
        // with an empty message.
        PlayerStats::Initialize(stats);
        ADD_FAILURE() << "no exception";
    } catch (const InvalidCastException& error) {
        EXPECT_STREQ(error.what(), "");
    }
    // With a row in place the second attempt goes down the loading path, which fails with a
    // message that names the type.
    Settings::SetFloat("Ratio", 0.5f);
    try {
        PlayerStats::Initialize(stats);
        ADD_FAILURE() << "no exception";
    } catch (const InvalidCastException& error) {
        EXPECT_STREQ(error.what(), "Wrong Type double in default player data dictionary ");
    }
}

}  // namespace
