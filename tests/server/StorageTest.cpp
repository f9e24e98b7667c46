/*
 * Holds the SQLite and PostgreSQL stores to the same behaviour: players, test groups, progress
 * tallies, reports, concurrent writes and schema versions. Each parameterised test gets a fresh
 * directory and database, acts through the storage interface, and then checks the rows with plain
 * SQL through the test database, so the storage code does not vouch for itself. Await drives each
 * storage coroutine to its end on the calling thread, which lets plain threads stand for
 * concurrent requests. Two further tests cover what belongs to one store alone: old SQLite files
 * and PostgreSQL's row locks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <map>
#include <thread>
#include <vector>

#include <pqxx/connection>
#include <pqxx/transaction>

#include "StorageError.h"
#include "TestStore.h"
#include "support/TempDir.h"

namespace ServerTests {
namespace {

using GmServer::Storage;

constexpr std::int64_t Game = 1001;

Storage::Handshake HandshakeOf(const std::string& device, std::int64_t game = Game) {
    Storage::Handshake h;
    h.gameId = game;
    h.deviceId = device;
    h.platform = 2;
    h.lang = "English";
    h.deviceModel = "Desktop";
    h.deviceOs = "Linux";
    h.clientVersion = "1.4";
    h.refSource = "NotIntegrated";
    return h;
}

// Every test runs once against each store.
class StorageTest : public testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so the null store and storage are
        // never used.
        if (GetParam() == StoreKind::Postgres && !TestDatabase::PostgresAvailable()) {
            GTEST_SKIP() << "no PostgreSQL cluster (ctest starts one)";
        }
        store = std::make_unique<TestDatabase>(GetParam(), temp.Path());
        storage = OpenStorage(*store);
    }

    std::int64_t PlayerOf(const std::string& device, std::int64_t game = Game,
                          std::optional<GmServer::GameConfig::AbTest> abTest = std::nullopt) {
        // A named local outlives the coroutine, which Await finishes before returning, so the
        // storage may refer to it throughout.
        const Storage::Handshake h = HandshakeOf(device, game);
        return Await(storage->RecordHandshake(h, abTest)).playerId;
    }

    // The first column of the first row, as text; at() throws when the query finds nothing.
    std::string One(const std::string& sql) const { return store->Rows(sql).at(0).at(0); }

    // Destroyed in reverse order: the storage closes first, then the database goes, then the
    // directory.
    TestSupport::TempDir temp;
    std::unique_ptr<TestDatabase> store;
    std::unique_ptr<Storage> storage;
};

TEST_P(StorageTest, OnePlayerPerGameAndDeviceAndItsGameOnly) {
    const std::int64_t player = PlayerOf("device-a");
    EXPECT_EQ(PlayerOf("device-a"), player);
    // The same device in another game is another player, so the count checked below stays at the
    // two handshakes of the first game.
    const std::int64_t elsewhere = PlayerOf("device-a", 1002);
    EXPECT_NE(elsewhere, player);
    EXPECT_EQ(
        One("SELECT handshake_count FROM players WHERE player_id = " + std::to_string(player)),
        "2");
    EXPECT_TRUE(Await(storage->IsPlayerOfGame(player, Game)));
    EXPECT_FALSE(Await(storage->IsPlayerOfGame(player, 1002)));
    // Only two players exist, so an id 1000 higher belongs to nobody.
    EXPECT_FALSE(Await(storage->IsPlayerOfGame(elsewhere + 1000, Game)));
    // A time in milliseconds is past 32 bits.
    const std::int64_t firstSeen = std::stoll(
        One("SELECT first_seen_ms FROM players WHERE player_id = " + std::to_string(player)));
    // 2^40 milliseconds after 1970 falls in 2004, so a present time passes, while one cut to 32
    // bits (at most 4,294,967,295) fails.
    EXPECT_GT(firstSeen, std::int64_t{1} << 40);
}

// Repeated handshakes make PostgreSQL skip ids; the groups must stay even.
TEST_P(StorageTest, AbGroupsAreKeptAndSpreadWhateverTheIds) {
    const GmServer::GameConfig::AbTest abTest{7, 2};
    std::map<std::string, std::int64_t> groups;
    for (int i = 0; i < 40; ++i) {
        const std::string device = "device-" + std::to_string(i);
        const Storage::Handshake h = HandshakeOf(device);
        groups[device] = *Await(storage->RecordHandshake(h, abTest)).abTestGroup;
        // The second handshake must return the group already given, and it is also what makes the
        // ids skip.
        EXPECT_EQ(*Await(storage->RecordHandshake(h, abTest)).abTestGroup, groups[device]);
    }
    std::map<std::int64_t, int> sizes;
    for (const auto& [device, group] : groups) {
        ++sizes[group];
    }
    // Groups are numbered from 1, so two groups mean the keys 1 and 2. With 40 devices an even
    // split is 20 each; 10 leaves room for chance but not for a rule that favours one group.
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_GE(sizes[1], 10);
    EXPECT_GE(sizes[2], 10);
}

TEST_P(StorageTest, ProgressBatchesSumAndAreTakenWholeOrNotAtAll) {
    const std::int64_t player = PlayerOf("device-a");
    // The fields are name, count, seconds, status and record id. Tallies are kept per name and
    // status, so the two L001 steps stay apart. Counts and seconds are added separately: L002 with
    // count 2 and 5 seconds, sent twice, gives 4 and 10, not 20 seconds.
    const std::vector<Storage::ProgressStep> steps = {{"L001", 1, 30, 1, std::nullopt},
                                                      {"L001", 1, 10, 0, std::nullopt},
                                                      {"L002", 2, 5, 1, std::nullopt}};
    Await(storage->AddProgress(player, steps));
    Await(storage->AddProgress(player, steps));
    EXPECT_EQ(store->Rows("SELECT step_name, status, step_count, step_duration_s FROM "
                          "progress_tallies ORDER BY step_name, status"),
              (std::vector<std::vector<std::string>>{
                  {"L001", "0", "2", "20"}, {"L001", "1", "2", "60"}, {"L002", "1", "4", "10"}}));
    // No such player: the whole batch is refused and nothing changes.
    EXPECT_THROW(Await(storage->AddProgress(player + 1000, steps)), GmServer::StorageError);
    // 2 + 2 + 4 from the two accepted batches; a partly stored third batch would raise it.
    EXPECT_EQ(One("SELECT SUM(step_count) FROM progress_tallies"), "8");
}

// A device that sends a batch again after being killed must not count it twice.
TEST_P(StorageTest, ARecordIdCountsOncePerPlayer) {
    const std::int64_t player = PlayerOf("device-a");
    const std::int64_t other = PlayerOf("device-b");
    // The first sending counts all three steps. On the second, r1 and r2 are known and only the
    // step without an id counts again, which makes 4.
    const std::vector<Storage::ProgressStep> batch = {
        {"L001", 1, 5, 1, "r1"}, {"L001", 1, 5, 1, "r2"}, {"L001", 1, 5, 1, std::nullopt}};
    Await(storage->AddProgress(player, batch));
    Await(storage->AddProgress(player, batch));
    // The same id from another player is another record.
    Await(storage->AddProgress(other, {{"L001", 1, 5, 1, "r1"}}));
    EXPECT_EQ(store->Rows("SELECT player_id, step_count FROM progress_tallies ORDER BY player_id"),
              (std::vector<std::vector<std::string>>{{std::to_string(player), "4"},
                                                     {std::to_string(other), "1"}}));
}

// Step names may hold any character, also those of PostgreSQL's array syntax,
// and a record id given twice in one batch counts at its first place only.
TEST_P(StorageTest, StepNamesKeepEveryCharacterAndAnIdTwiceInOneBatchCountsOnce) {
    const std::int64_t player = PlayerOf("device-a");
    std::vector<Storage::ProgressStep> steps;
    // Unquoted, NULL in a PostgreSQL array means a null element, and braces, commas, quotes and
    // backslashes shape the array, so each of these names would be damaged by careless quoting.
    for (const std::string name :
         {R"(a "quoted" name)", R"(back\slash\)", "{braces},commas", "NULL", " spaced ", "é"}) {
        steps.push_back({name, 1, 2, 0, std::nullopt});
    }
    // The second r1 is dropped with its 7 seconds, so "twice" ends with count 2 and 5 + 11 = 16
    // seconds.
    steps.push_back({"twice", 1, 5, 1, "r1"});
    steps.push_back({"twice", 1, 7, 1, "r1"});
    steps.push_back({"twice", 1, 11, 1, "r2"});
    Await(storage->AddProgress(player, steps));
    auto rows = store->Rows("SELECT step_name, step_count, step_duration_s FROM progress_tallies");
    // Sorted here by bytes, because the order of text in a database depends on its collation.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{" spaced ", "1", "2"},
                                                           {"NULL", "1", "2"},
                                                           {R"(a "quoted" name)", "1", "2"},
                                                           {R"(back\slash\)", "1", "2"},
                                                           {"twice", "2", "16"},
                                                           {"{braces},commas", "1", "2"},
                                                           {"é", "1", "2"}}));
}

// Devices that make their first handshakes at once (a retry racing the
// original) get one player and one group.
TEST_P(StorageTest, ConcurrentFirstHandshakesOfOneDeviceAgree) {
    const GmServer::GameConfig::AbTest abTest{7, 4};
    constexpr int Threads = 8;
    // Sized before the threads start, so each writes its own element and the vector never moves.
    std::vector<Storage::HandshakeResult> results(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        // t is captured by value, since the loop changes it while the threads run.
        threads.emplace_back([&, t] {
            const Storage::Handshake h = HandshakeOf("new-device");
            results[t] = Await(storage->RecordHandshake(h, abTest));
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // The group follows from game, device and group count, so it can be worked out here whichever
    // thread came first.
    const std::int64_t group = GmServer::AbGroupOf(Game, "new-device", abTest.groupCount);
    for (const Storage::HandshakeResult& result : results) {
        EXPECT_EQ(result.playerId, results.front().playerId);
        EXPECT_EQ(result.abTestGroup, group);
    }
    // All eight handshakes must be counted on the one player's row.
    EXPECT_EQ(One("SELECT handshake_count FROM players"), std::to_string(Threads));
}

TEST_P(StorageTest, ReportsAreStoredAndTheLatestValuesWin) {
    const std::int64_t player = PlayerOf("device-a");
    // One session has counts and no impressions, the other the reverse. The values left out must
    // be stored as NULL, not as 0, so that "not reported" stays distinct from "none watched".
    Storage::Session counts{player, 30, 1, 2, 3, std::nullopt};
    Storage::Session impressions{player, 40, {}, {}, {}, R"({"impressionDataList":[]})"};
    Await(storage->AddSession(counts));
    Await(storage->AddSession(impressions));
    // Named strings stay alive until each awaited call has ended.
    const std::string token1 = "token-1", token2 = "token-2", ad = "ad-1";
    Await(storage->SetPushToken(player, token1));
    Await(storage->SetPushToken(player, token2));
    Await(storage->SetAdvertiserId(player, ad));
    Await(storage->SetAbTestAttributes(player, 7, 2));
    // Reports group 1 after group 2 for the same test, so the value read back must be 1: the
    // latest, not the highest.
    Await(storage->SetAbTestAttributes(player, 7, 1));
    Storage::Payment payment{player, true, "receipt", "0.99", "EUR", false};
    const std::int64_t first = Await(storage->AddPayment(payment));
    // The same receipt without a price is still accepted. It becomes a payment of its own with a
    // new id and a NULL price.
    payment.price.reset();
    EXPECT_NE(Await(storage->AddPayment(payment)), first);
    Await(storage->AddPerformance({Game, "Desktop", "Linux", 8, 30, 60}));

    EXPECT_EQ(
        store->Rows("SELECT duration_s, rewarded_watched, banner_watched, impression_data "
                    "FROM sessions ORDER BY duration_s"),
        (std::vector<std::vector<std::string>>{
            {"30", "1", "3", "NULL"}, {"40", "NULL", "NULL", R"({"impressionDataList":[]})"}}));
    EXPECT_EQ(One("SELECT push_token FROM push_tokens"), "token-2");
    EXPECT_EQ(One("SELECT advertiser_id FROM advertiser_ids"), "ad-1");
    EXPECT_EQ(One("SELECT ab_test_group FROM ab_test_attributes"), "1");
    EXPECT_EQ(store->Rows("SELECT price, currency, is_subscription FROM payments ORDER BY "
                          "payment_id"),
              (std::vector<std::vector<std::string>>{{"0.99", "EUR", "1"}, {"NULL", "EUR", "1"}}));
    EXPECT_EQ(One("SELECT final_fps FROM performance_reports"), "60");
    EXPECT_TRUE(Await(storage->Answers()));
}

// Writes from many threads at once: every one counted, none lost to the
// gathering of commits or to row locks.
TEST_P(StorageTest, ConcurrentWritesAreAllKept) {
    const std::int64_t player = PlayerOf("device-a");
    constexpr int Threads = 8;
    constexpr int Writes = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < Writes; ++i) {
                // Every batch touches the same two tallies, so all threads compete for the same
                // rows.
                const std::vector<Storage::ProgressStep> steps = {{"L001", 1, 1, 1, std::nullopt},
                                                                  {"L002", 1, 1, 1, std::nullopt}};
                Await(storage->AddProgress(player, steps));
                // Runs at i = 0, 10, 20 and 30, so each thread mixes four handshakes of new
                // devices into its progress writes.
                if (i % 10 == 0) {
                    PlayerOf("device-" + std::to_string(t) + "-" + std::to_string(i));
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // 8 threads times 40 writes times 2 steps makes 640; a lost update would lower it.
    EXPECT_EQ(One("SELECT SUM(step_count) FROM progress_tallies"),
              std::to_string(Threads * Writes * 2));
    // The first player and 8 times 4 new ones make 33.
    EXPECT_EQ(One("SELECT COUNT(*) FROM players"), std::to_string(1 + Threads * Writes / 10));
}

TEST_P(StorageTest, ReopeningKeepsTheDataAndALaterSchemaIsRefused) {
    const std::int64_t player = PlayerOf("device-a");
    storage.reset();
    storage = OpenStorage(*store);
    EXPECT_EQ(PlayerOf("device-a"), player);
    EXPECT_EQ(One("SELECT version FROM schema_version"), "2");
    // Closed before the version is raised, so that the next opening has to read 99 from the
    // database.
    storage.reset();
    store->Execute("UPDATE schema_version SET version = 99");
    // A plain try block, because the message is checked as well as the type: the refusal must name
    // the version found.
    try {
        OpenStorage(*store);
        ADD_FAILURE() << "a database of schema version 99 was opened";
    } catch (const GmServer::StorageError& e) {
        EXPECT_NE(std::string(e.what()).find("schema version 99 is newer"), std::string::npos)
            << e.what();
    }
}

// Files written before the version table kept their version in SQLite's
// header: one of the first layout opens, keeps its tallies and takes record
// ids from then on; one of a later version is refused.
TEST(SqliteSchema, FilesFromBeforeTheVersionTableOpen) {
    TestSupport::TempDir temp;
    const TestDatabase store(StoreKind::Sqlite, temp.Path());
    std::int64_t player = 0;
    {
        // The inner scope closes the storage before the tables are changed underneath it.
        const auto storage = OpenStorage(store);
        const Storage::Handshake h = HandshakeOf("device-a");
        player = Await(storage->RecordHandshake(h, std::nullopt)).playerId;
        Await(storage->AddProgress(player, {{"L001", 1, 5, 1, std::nullopt}}));
    }
    // Takes the file back to the first layout: no record ids, no version table, and the version 1
    // in SQLite's user_version.
    store.Execute(
        "DROP TABLE progress_records; DROP TABLE schema_version; PRAGMA user_version = 1");
    {
        const auto storage = OpenStorage(store);
        const std::vector<Storage::ProgressStep> steps = {{"L001", 1, 5, 1, "r1"}};
        Await(storage->AddProgress(player, steps));
        // The repeated r1 must be ignored, which shows that the upgrade brought back the table of
        // record ids. The old count 1 plus one new makes 2.
        Await(storage->AddProgress(player, steps));
    }
    EXPECT_EQ(store.Rows("SELECT step_count FROM progress_tallies").at(0).at(0), "2");
    EXPECT_EQ(store.Rows("SELECT version FROM schema_version").at(0).at(0), "2");

    // Without the version table the header is consulted again, and 3 is above the current version
    // 2.
    store.Execute("DROP TABLE schema_version; PRAGMA user_version = 3");
    EXPECT_THROW(OpenStorage(store), GmServer::StorageError);
}

// A first handshake that waits for another first handshake of the same device,
// one still uncommitted, finds the group the other stored once it commits.
TEST(PostgresHandshake, WaitingForAnotherFirstHandshakeFindsItsGroup) {
    if (!TestDatabase::PostgresAvailable()) {
        GTEST_SKIP() << "no PostgreSQL cluster (ctest starts one)";
    }
    TestSupport::TempDir temp;
    const TestDatabase store(StoreKind::Postgres, temp.Path());
    const auto storage = OpenStorage(store);
    // A connection of the test's own plays the other handshake, so the test decides when it
    // commits.
    pqxx::connection other(store.Location());
    pqxx::work first(other);
    // Stands in for a first handshake that has stored its player and group 3 but not yet
    // committed. Its uncommitted row makes a second insert of the same game and device wait.
    first.exec(
        "INSERT INTO players (game_id, device_id, platform, environment, user_age, lang, "
        "device_model, device_os, client_version, first_seen_ms, last_seen_ms, handshake_count) "
        "VALUES (1001, 'racing-device', 2, 0, 0, 'English', 'Desktop', 'Linux', '1.4', 0, 0, 1)");
    first.exec(
        "INSERT INTO ab_assignments SELECT player_id, 7, 3, 0 FROM players "
        "WHERE device_id = 'racing-device'");

    const GmServer::GameConfig::AbTest abTest{7, 4};
    const Storage::Handshake h = HandshakeOf("racing-device");
    // Runs on another thread because it blocks until the commit below, which this thread has to
    // make.
    auto second =
        std::async(std::launch::async, [&] { return Await(storage->RecordHandshake(h, abTest)); });
    // The second handshake waits for the first one's row lock.
    while (store.Rows("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'")
               .at(0)
               .at(0) == "0") {
        // Pauses 10 ms between polls. A second handshake that ends before any lock wait is seen
        // fails the test here, so the loop cannot spin on for nothing.
        ASSERT_NE(second.wait_for(std::chrono::milliseconds(10)), std::future_status::ready);
    }
    // Releases the lock only once the wait has been observed, so the test does not rest on timing.
    first.commit();
    const Storage::HandshakeResult result = second.get();
    EXPECT_EQ(result.abTestGroup, 3);
    // The row came with count 1 and the waiting handshake adds one to it, making no second player.
    EXPECT_EQ(store.Rows("SELECT handshake_count FROM players").at(0).at(0), "2");
}

INSTANTIATE_TEST_SUITE_P(Stores, StorageTest,
                         testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const testing::TestParamInfo<StoreKind>& info) {
                             // The name becomes the test's suffix, as in
                             // "Stores/StorageTest.ConcurrentWritesAreAllKept/Sqlite"; GoogleTest
                             // wants it unique and without spaces or punctuation.
                             return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
}  // namespace ServerTests
