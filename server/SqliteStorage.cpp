/*
 * Keeps the service's data in one SQLite file through two connections, one for writing and one
 * read-only. A write method hands a lambda to the _writes queue and suspends; WriteGroups, on its
 * own thread, runs the queued lambdas in one transaction and finishes them after the commit or
 * rollback. IsPlayerOfGame and Answers use the read connection under its mutex. Players confirmed
 * by a committed handshake or by a read go into _known, which spares later checks the database.
 */
#include "SqliteStorage.h"

#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>
#include <sqlite3.h>

#include "SchemaMigration.h"
#include "StorageError.h"
#include "StoreSql.h"
#include "UnixTime.h"

namespace GmServer {
namespace {

constexpr int BusyTimeoutMs = 5000;

// Version 1: the tables as they are.
constexpr const char* FirstTables = R"sql(
CREATE TABLE IF NOT EXISTS players (
    player_id        INTEGER PRIMARY KEY,
    game_id          INTEGER NOT NULL,
    device_id        TEXT    NOT NULL,
    platform         INTEGER NOT NULL,
    environment      INTEGER NOT NULL,
    user_age         INTEGER NOT NULL,
    lang             TEXT    NOT NULL,
    device_model     TEXT    NOT NULL,
    device_os        TEXT    NOT NULL,
    client_version   TEXT    NOT NULL,
    ref_source       TEXT,
    adjust_id        TEXT,
    first_seen_ms    INTEGER NOT NULL,
    last_seen_ms     INTEGER NOT NULL,
    handshake_count  INTEGER NOT NULL,
    UNIQUE (game_id, device_id)
);
CREATE TABLE IF NOT EXISTS ab_assignments (
    player_id      INTEGER NOT NULL REFERENCES players (player_id),
    ab_test_id     INTEGER NOT NULL,
    ab_test_group  INTEGER NOT NULL,
    assigned_ms    INTEGER NOT NULL,
    PRIMARY KEY (player_id, ab_test_id)
);
CREATE TABLE IF NOT EXISTS ab_test_attributes (
    player_id      INTEGER PRIMARY KEY REFERENCES players (player_id),
    ab_test_id     INTEGER NOT NULL,
    ab_test_group  INTEGER NOT NULL,
    updated_ms     INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions (
    session_id            INTEGER PRIMARY KEY,
    player_id             INTEGER NOT NULL REFERENCES players (player_id),
    duration_s            INTEGER NOT NULL,
    rewarded_watched      INTEGER,
    interstitial_watched  INTEGER,
    banner_watched        INTEGER,
    impression_data       TEXT,
    received_ms           INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS payments (
    payment_id       INTEGER PRIMARY KEY,
    player_id        INTEGER NOT NULL REFERENCES players (player_id),
    is_subscription  INTEGER NOT NULL,
    receipt          TEXT    NOT NULL,
    price            TEXT,
    currency         TEXT,
    user_initiated   INTEGER NOT NULL,
    received_ms      INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS push_tokens (
    player_id   INTEGER PRIMARY KEY REFERENCES players (player_id),
    push_token  TEXT    NOT NULL,
    updated_ms  INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS advertiser_ids (
    player_id      INTEGER PRIMARY KEY REFERENCES players (player_id),
    advertiser_id  TEXT    NOT NULL,
    updated_ms     INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS progress_tallies (
    player_id        INTEGER NOT NULL REFERENCES players (player_id),
    step_name        TEXT    NOT NULL,
    status           INTEGER NOT NULL,
    step_count       INTEGER NOT NULL,
    step_duration_s  INTEGER NOT NULL,
    updated_ms       INTEGER NOT NULL,
    PRIMARY KEY (player_id, step_name, status)
);
CREATE TABLE IF NOT EXISTS performance_reports (
    report_id        INTEGER PRIMARY KEY,
    game_id          INTEGER NOT NULL,
    device_model     TEXT    NOT NULL,
    device_os        TEXT    NOT NULL,
    quality_setting  INTEGER NOT NULL,
    initial_fps      INTEGER NOT NULL,
    final_fps        INTEGER NOT NULL,
    received_ms      INTEGER NOT NULL
);
)sql";

// Version 2: the record ids of progress steps already taken.
constexpr const char* ProgressRecords = R"sql(
CREATE TABLE IF NOT EXISTS progress_records (
    player_id    INTEGER NOT NULL REFERENCES players (player_id),
    record_id    TEXT    NOT NULL,
    received_ms  INTEGER NOT NULL,
    PRIMARY KEY (player_id, record_id)
) WITHOUT ROWID;
)sql";

// Ascending by version. The tables are created with IF NOT EXISTS, so editing an old entry leaves
// existing tables as they are; a schema change needs a new entry with the next number, 3.
constexpr Migration Migrations[] = {{1, FirstTables}, {2, ProgressRecords}};

// One prepared statement, reset after every use so it can be run again.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql) : _db(db) {
        // Compiles just the first statement of the text, so scripts of several go through
        // Connection::Execute. On failure SQLite leaves the handle null, so the throw leaks
        // nothing although the destructor will not run.
        if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                               SQLITE_PREPARE_PERSISTENT, &_statement, nullptr) != SQLITE_OK) {
            throw StorageError(fmt::format("cannot prepare a statement: {}", sqlite3_errmsg(db)));
        }
    }
    ~Statement() { sqlite3_finalize(_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Fills the parameters in argument order; SQLite numbers them from 1, hence the increment
    // before use. The reset comes first because a statement that is still running refuses new
    // bindings.
    template <typename... Values>
    void Bind(const Values&... values) {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
        int index = 0;
        (BindOne(++index, values), ...);
    }

    // True while a row is available.
    bool Step() {
        // The statement is reset when it is done and when it fails. After a row it stays active
        // and keeps its read transaction open, so the caller must step to the end or call Finish.
        const int result = sqlite3_step(_statement);
        if (result == SQLITE_ROW) {
            return true;
        }
        if (result != SQLITE_DONE) {
            const std::string message = sqlite3_errmsg(_db);
            sqlite3_reset(_statement);
            throw StorageError(fmt::format("statement failed: {}", message));
        }
        sqlite3_reset(_statement);
        return false;
    }

    void Run() {
        while (Step()) {
        }
    }

    std::int64_t Int64(int column) const { return sqlite3_column_int64(_statement, column); }

    void Finish() { sqlite3_reset(_statement); }

private:
    void BindOne(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(_statement, index, value));
    }
    void BindOne(int index, bool value) { BindOne(index, std::int64_t{value ? 1 : 0}); }
    void BindOne(int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string need not outlive the
        // bind.
        Check(sqlite3_bind_text(_statement, index, text.data(), static_cast<int>(text.size()),
                                SQLITE_TRANSIENT));
    }
    void BindOne(int index, const std::string& text) { BindOne(index, std::string_view(text)); }
    template <typename T>
    void BindOne(int index, const std::optional<T>& value) {
        if (value) {
            BindOne(index, *value);
        } else {
            Check(sqlite3_bind_null(_statement, index));
        }
    }
    void Check(int result) {
        if (result != SQLITE_OK) {
            throw StorageError(fmt::format("cannot bind a value: {}", sqlite3_errmsg(_db)));
        }
    }

    sqlite3* _db;
    sqlite3_stmt* _statement = nullptr;
};

}  // namespace

struct SqliteStorage::Connection {
    sqlite3* db = nullptr;
    // The keys are views, not copies: the SQL text has to live as long as the connection, as
    // literals do. Text built at run time goes to Execute instead.
    std::unordered_map<std::string_view, std::unique_ptr<Statement>> statements;

    Connection(const std::filesystem::path& file, int flags) {
        if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
            // A failed open usually still yields a handle, which carries the message and has to be
            // closed; it is null when SQLite could not allocate it.
            const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            throw StorageError(fmt::format("cannot open database {}: {}", file.string(), why));
        }
        sqlite3_busy_timeout(db, BusyTimeoutMs);
        sqlite3_extended_result_codes(db, 1);
    }
    ~Connection() {
        // Statements have to be finalized first: sqlite3_close refuses while one is left, and the
        // map itself is destroyed only after this body.
        statements.clear();
        sqlite3_close(db);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Execute(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : sqlite3_errmsg(db);
            sqlite3_free(error);
            throw StorageError(message);
        }
    }

    // Statements are keyed by their literal text and prepared on first use.
    Statement& Prepared(std::string_view sql) {
        // A new key starts with a null pointer. If preparing throws, the null stays and the next
        // call tries again.
        auto& statement = statements[sql];
        if (!statement) {
            statement = std::make_unique<Statement>(db, sql);
        }
        return *statement;
    }

    template <typename... Values>
    void Run(std::string_view sql, const Values&... values) {
        Statement& statement = Prepared(sql);
        statement.Bind(values...);
        statement.Run();
    }

    // The first column of the first row, or nullopt without a row; a NULL in that column reads as
    // 0. Finish drops further rows and ends the statement.
    template <typename... Values>
    std::optional<std::int64_t> QueryInt64(std::string_view sql, const Values&... values) {
        Statement& statement = Prepared(sql);
        statement.Bind(values...);
        if (!statement.Step()) {
            return std::nullopt;
        }
        const std::int64_t value = statement.Int64(0);
        statement.Finish();
        return value;
    }

    // The read connection is shared by the threads that serve requests.
    std::mutex mutex;
};

namespace {

// The write connection, its schema checked or created.
std::unique_ptr<SqliteStorage::Connection> OpenForWriting(const std::filesystem::path& file) {
    auto connection = std::make_unique<SqliteStorage::Connection>(
        file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    SqliteStorage::Connection& c = *connection;
    // WAL lets readers (ours, scripts, tests) look at the file while the
    // service writes; NORMAL keeps every commit across a crash of this process.
    c.Execute("PRAGMA journal_mode = WAL");
    c.Execute("PRAGMA synchronous = NORMAL");
    c.Execute("PRAGMA foreign_keys = ON");
    // Takes the write lock before the version is read, so two processes starting on one file
    // cannot both migrate from the same version.
    c.Execute("BEGIN IMMEDIATE");
    try {
        c.Execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        // MAX over an empty table is NULL, made 0 here, which leads to the version in the header.
        // A new file has 0 in both, so Migrate starts from 0.
        std::int64_t version =
            c.QueryInt64("SELECT COALESCE(MAX(version), 0) FROM schema_version").value_or(0);
        if (version == 0) {
            // Files from before the version table kept their version in the header.
            version = c.QueryInt64("PRAGMA user_version").value_or(0);
        }
        const int latest = Migrate(version, Migrations, [&](const char* sql) { c.Execute(sql); });
        // Leaves one row with the new version. It commits together with the tables, so a failed
        // migration leaves the file at its old version.
        c.Execute("DELETE FROM schema_version");
        c.Execute(fmt::format("INSERT INTO schema_version (version) VALUES ({})", latest).c_str());
        c.Execute("COMMIT");
    } catch (...) {
        sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return connection;
}

}  // namespace

SqliteStorage::SqliteStorage(const std::filesystem::path& file) {
    // SQLite's memory statistics take a process-wide lock on every allocation,
    // which the writer and the readers would contend for; nothing reads them.
    // Only possible before SQLite's first use in the process, refused after.
    static const int noStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    static_cast<void>(noStatistics);
    if (const auto folder = file.parent_path(); !folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            throw StorageError(fmt::format("cannot open database {}: cannot create {}: {}",
                                           file.string(), folder.string(), error.message()));
        }
    }
    try {
        // The writer comes first: it creates the file, which a read-only open cannot do.
        _written = OpenForWriting(file);
        _reader = std::make_unique<Connection>(file, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    } catch (const StorageError& e) {
        const std::string what = e.what();
        throw StorageError(what.starts_with("cannot open")
                               ? what
                               : fmt::format("database {}: {}", file.string(), what));
    }
    // Started last, since WriteGroups uses _written at once and a throw from the steps above must
    // not leave a running thread behind.
    _writer = std::thread([this] { WriteGroups(); });
}

// The writer finishes what was queued before the connections close.
SqliteStorage::~SqliteStorage() {
    _writes.Close();
    _writer.join();
}

// Runs on the writer thread until Take returns an empty group. A job has its own savepoint in the
// shared transaction: if the second of three throws, its changes are undone and its error kept,
// while the first and third can still commit. Sharing one commit keeps a burst of requests cheap.
void SqliteStorage::WriteGroups() {
    Connection& c = *_written;
    constexpr std::size_t Everything = std::numeric_limits<std::size_t>::max();
    for (auto group = _writes.Take(Everything); !group.empty(); group = _writes.Take(Everything)) {
        // Prepared once: parsing these anew for every request of a group
        // costs the single writer as much as a small upsert.
        try {
            c.Run("BEGIN IMMEDIATE");
            for (auto& job : group) {
                try {
                    c.Run("SAVEPOINT request");
                    job.work(c);
                    c.Run("RELEASE request");
                } catch (...) {
                    job.error = std::current_exception();
                    // ROLLBACK TO undoes the changes but keeps the savepoint, so RELEASE has to
                    // remove it. Run would compile just the first of the two.
                    sqlite3_exec(c.db, "ROLLBACK TO request; RELEASE request", nullptr, nullptr,
                                 nullptr);
                }
            }
            c.Run("COMMIT");
        } catch (...) {
            // BEGIN or COMMIT failed: nothing of the group is kept.
            sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
            for (auto& job : group) {
                // A job that failed on its own keeps its error; the others get the transaction's
                // failure, even if their work succeeded.
                job.error = job.error ? job.error : std::current_exception();
            }
        }
        JobQueue<Connection>::Finish(group);
    }
}

Storage::Awaitable<Storage::HandshakeResult> SqliteStorage::RecordHandshake(
    const Handshake& h, const std::optional<GameConfig::AbTest>& abTest) {
    // The lambda captures by reference and runs on the writer thread while this coroutine is
    // suspended, which is why the arguments must stay alive until it resumes.
    const HandshakeResult result = co_await _writes.Run([&](Connection& c) {
        const std::int64_t now = UnixTimeMs();
        HandshakeResult player;
        player.playerId = *c.QueryInt64(StoreSql::UpsertPlayer, h.gameId, h.deviceId, h.platform,
                                        h.environment, h.userAge, h.lang, h.deviceModel, h.deviceOs,
                                        h.clientVersion, h.refSource, h.adjustId, now);
        if (h.advertiserId) {
            c.Run(StoreSql::UpsertAdvertiserId, player.playerId, *h.advertiserId, now);
        }
        if (abTest) {
            // The stored group wins over the rule, so a player keeps its group.
            const std::int64_t group = AbGroupOf(h.gameId, h.deviceId, abTest->groupCount);
            c.Run(StoreSql::AssignAbGroup, player.playerId, abTest->id, group, now);
            // Read back instead of using the computed group: if groupCount has changed, AbGroupOf
            // may give 3 where the player was stored with 1, and 1 is returned.
            player.abTestGroup = c.QueryInt64(StoreSql::AbGroup, player.playerId, abTest->id);
        }
        return player;
    });
    // Reached only after the commit, as a failed write throws at the co_await. Adding the player
    // inside the lambda could cache an id that is then rolled back.
    _known.Add(result.playerId, h.gameId);
    co_return result;
}

// Asks the cache first and the read connection on a miss. A negative answer is not cached, since a
// handshake may create the player a moment later.
Storage::Awaitable<bool> SqliteStorage::IsPlayerOfGame(std::int64_t playerId, std::int64_t gameId) {
    if (_known.Has(playerId, gameId)) {
        co_return true;
    }
    Connection& c = *_reader;
    // Guards both the connection, opened without SQLite's own mutex, and its statement map. Do not
    // co_await while holding it: the coroutine could resume on another thread, and a mutex must be
    // unlocked by the thread that locked it.
    std::unique_lock lock(c.mutex);
    const bool found = c.QueryInt64(StoreSql::PlayerOfGame, playerId, gameId).has_value();
    lock.unlock();
    if (found) {
        _known.Add(playerId, gameId);
    }
    co_return found;
}

Storage::Awaitable<bool> SqliteStorage::Answers() {
    Connection& c = *_reader;
    std::lock_guard lock(c.mutex);
    try {
        // Reading sqlite_schema makes SQLite go to the database, which a constant SELECT would
        // not. The count itself does not matter; failure shows as an exception.
        c.QueryInt64("SELECT COUNT(*) FROM sqlite_schema");
        co_return true;
    } catch (const StorageError&) {
        co_return false;
    }
}

Storage::Awaitable<void> SqliteStorage::AddSession(const Session& s) {
    co_await _writes.Run([&](Connection& c) {
        // The time is taken when the writer runs the job, not when the request arrived. Unset
        // counts or impression data are bound as NULL.
        c.Run(StoreSql::InsertSession, s.playerId, s.durationSeconds, s.rewardedWatched,
              s.interstitialWatched, s.bannerWatched, s.impressionData, UnixTimeMs());
    });
}

Storage::Awaitable<std::int64_t> SqliteStorage::AddPayment(const Payment& p) {
    co_return co_await _writes.Run([&](Connection& c) {
        return *c.QueryInt64(StoreSql::InsertPayment, p.playerId, p.isSubscription, p.receipt,
                             p.price, p.currency, p.userInitiated, UnixTimeMs());
    });
}

Storage::Awaitable<void> SqliteStorage::SetPushToken(std::int64_t playerId,
                                                     std::string_view pushToken) {
    co_await _writes.Run([&](Connection& c) {
        c.Run(StoreSql::UpsertPushToken, playerId, pushToken, UnixTimeMs());
    });
}

Storage::Awaitable<void> SqliteStorage::SetAbTestAttributes(std::int64_t playerId,
                                                            std::int64_t abTestId,
                                                            std::int64_t abTestGroup) {
    co_await _writes.Run([&](Connection& c) {
        c.Run(StoreSql::UpsertAbTestAttributes, playerId, abTestId, abTestGroup, UnixTimeMs());
    });
}

Storage::Awaitable<void> SqliteStorage::SetAdvertiserId(std::int64_t playerId,
                                                        std::string_view advertiserId) {
    co_await _writes.Run([&](Connection& c) {
        c.Run(StoreSql::UpsertAdvertiserId, playerId, advertiserId, UnixTimeMs());
    });
}

Storage::Awaitable<void> SqliteStorage::AddProgress(std::int64_t playerId,
                                                    const std::vector<ProgressStep>& steps) {
    co_await _writes.Run([&](Connection& c) {
        const std::int64_t now = UnixTimeMs();
        for (const ProgressStep& step : steps) {
            // No row from TakeProgressRecord means the record id was already taken. Ids and
            // tallies share one savepoint, so a failure keeps neither and the batch can be sent
            // again. With ids a and b sent and a already taken, just b is added; a step without an
            // id is added each time it is sent.
            if (step.recordId &&
                !c.QueryInt64(StoreSql::TakeProgressRecord, playerId, *step.recordId, now)) {
                continue;
            }
            c.Run(StoreSql::AddProgressStep, playerId, step.stepName, step.status, step.stepCount,
                  step.stepDuration, now);
        }
    });
}

Storage::Awaitable<void> SqliteStorage::AddPerformance(const Performance& r) {
    co_await _writes.Run([&](Connection& c) {
        // The performance_reports table has no player column, so a report does not depend on a
        // stored player.
        c.Run(StoreSql::InsertPerformance, r.gameId, r.deviceModel, r.deviceOs, r.qualitySetting,
              r.initialFps, r.finalFps, UnixTimeMs());
    });
}

}  // namespace GmServer
