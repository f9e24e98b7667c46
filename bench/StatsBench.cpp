/*
 * Compares saving 100 integer stats through PlayerStats with writing the same keys and values
 * straight through SQLite. Each benchmark works in its own temp folder and raises the value on
 * every pass, so no pass repeats the one before. The stats side needs its data directory, platform
 * and runtime in place before the table is initialized, and takes them down before the folder is
 * deleted.
 */
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/StaticState.h"
#include "engine/loop/Clock.h"
#include "engine/runtime/Runtime.h"
#include "engine/platform/FakePlatform.h"
#include "engine/platform/Platform.h"
#include "engine/settings/DataDirectory.h"
#include "player_state/jexstats/IntStat.h"
#include "player_state/jexstats/PlayerStats.h"

namespace {

constexpr int kStats = 100;

// The process id keeps simultaneous runs apart, and leftovers under the same name are deleted
// first. The folder must exist beforehand because SQLite creates a database file but not its
// parent directory.
std::filesystem::path FreshFolder(const char* name) {
    const auto path = std::filesystem::temp_directory_path() /
                      (std::string(name) + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kStats; ++i) {
        keys.push_back("stat" + std::to_string(i));
    }
    return keys;
}

// A write pass of the stat store with 100 dirty stats: one settings transaction.
void BM_StatsWritePassOf100Dirty(benchmark::State& state) {
    const auto folder = FreshFolder("brixel-bench-stats");
    Engine::DataDirectory::Set(folder);
    Engine::Platform::SetCurrent(std::make_unique<Engine::FakePlatform>());
    auto runtime = std::make_unique<Engine::Runtime>(std::make_unique<Engine::FakeClock>());
    auto stats = std::make_shared<Plugins::JexStats::StatTable>();
    const std::vector<std::string> keys = Keys();
    for (const std::string& key : keys) {
        stats->Add(key, std::make_shared<Plugins::JexStats::IntStat>(0, 1 << 30));
    }
    Plugins::JexStats::PlayerStats::Initialize(stats);
    int value = 0;
    for (auto _ : state) {
        ++value;
        for (const std::string& key : keys) {
            Plugins::JexStats::PlayerStats::Set<int32_t>(key, value);
        }
        // Nothing steps the runtime in this loop, so the save is requested directly and falls
        // inside the timed pass, together with the 100 sets.
        Plugins::JexStats::PlayerStats::SaveDirtyStats();
    }
    // The runtime goes before the static state, and the folder last, once both are done with it.
    runtime.reset();
    Engine::StaticState::ResetAll();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StatsWritePassOf100Dirty)->Unit(benchmark::kMillisecond);

// The floor: the same 100 values as one raw SQLite transaction of upserts, on a file set up
// like the settings store's (WAL, full sync, the same table).
void BM_RawSqliteTransactionOf100Upserts(benchmark::State& state) {
    const auto folder = FreshFolder("brixel-bench-raw");
    sqlite3* db = nullptr;
    sqlite3_open_v2((folder / "settings.db").c_str(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // In WAL mode, FULL syncs the log at every commit. NORMAL would leave that sync out and make
    // this floor too low.
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, type "
                 "INTEGER NOT NULL, value) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    // The first pass inserts 100 rows; later passes hit the key conflict and update them, so the
    // table stays at 100 rows.
    sqlite3_prepare_v2(db,
                       "INSERT INTO settings (key, type, value) VALUES (?1, 1, ?2) ON CONFLICT "
                       "(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                       -1, &upsert, nullptr);
    const std::vector<std::string> keys = Keys();
    int value = 0;
    for (auto _ : state) {
        ++value;
        // Takes the write lock at once. The single COMMIT lets all 100 upserts share one sync.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const std::string& key : keys) {
            // SQLITE_STATIC means SQLite keeps the pointer without copying, so the keys must stay
            // unchanged while the statement uses them.
            sqlite3_bind_text(upsert, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(upsert, 2, value);
            sqlite3_step(upsert);
            // A stepped statement must be reset before it can be bound again for the next key.
            sqlite3_reset(upsert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // The statement is finalized first, since an open one would make sqlite3_close_v2 put off the
    // real close.
    sqlite3_finalize(upsert);
    sqlite3_close_v2(db);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RawSqliteTransactionOf100Upserts)->Unit(benchmark::kMillisecond);

}  // namespace
