#include "Storage.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>
#include <sqlite3.h>

#include "StorageError.h"
#include "UnixTime.h"

namespace GmServer {
namespace {

// Version 2 added progress_records; a version 1 file gets the table when opened.
constexpr int SchemaVersion = 2;
constexpr int OldestReadableSchemaVersion = 1;
constexpr int BusyTimeoutMs = 5000;

constexpr const char* Schema = R"sql(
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
CREATE TABLE IF NOT EXISTS progress_records (
    player_id    INTEGER NOT NULL REFERENCES players (player_id),
    record_id    TEXT    NOT NULL,
    received_ms  INTEGER NOT NULL,
    PRIMARY KEY (player_id, record_id)
) WITHOUT ROWID;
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

// One prepared statement, reset after every use so it can be run again.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql) : _db(db) {
        if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                               SQLITE_PREPARE_PERSISTENT, &_statement, nullptr) != SQLITE_OK) {
            throw StorageError(fmt::format("cannot prepare a statement: {}", sqlite3_errmsg(db)));
        }
    }
    ~Statement() { sqlite3_finalize(_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    template <typename... Values>
    void Bind(const Values&... values) {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
        int index = 0;
        (BindOne(++index, values), ...);
    }

    // True while a row is available.
    bool Step() {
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

struct Storage::Connection {
    sqlite3* db = nullptr;
    std::mutex mutex;
    std::unordered_map<std::string_view, std::unique_ptr<Statement>> statements;

    ~Connection() {
        statements.clear();
        sqlite3_close(db);
    }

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

    // Runs work inside a write transaction; a throw undoes this work only.
    // Callers that arrive while a transaction runs are gathered and run by the
    // next one of them in a single transaction, each inside its own savepoint:
    // one commit then serves many requests, and waiting callers are woken
    // together instead of handing one lock on one by one.
    template <typename Work>
    auto Transaction(Work&& work) {
        using Result = decltype(work());
        if constexpr (std::is_void_v<Result>) {
            RunGathered([&] { work(); });
        } else {
            std::optional<Result> result;
            RunGathered([&] { result.emplace(work()); });
            return std::move(*result);
        }
    }

private:
    struct Pending {
        std::function<void()> work;
        std::exception_ptr error;
        bool done = false;
        bool leads = false;
        // Its own, so that a finished batch wakes only the callers it served.
        std::condition_variable wake;
    };

    void RunGathered(std::function<void()> work) {
        Pending pending;
        pending.work = std::move(work);
        std::unique_lock lock(mutex);
        waiting.push_back(&pending);
        pending.leads = !running;
        running = true;
        pending.wake.wait(lock, [&] { return pending.done || pending.leads; });
        if (!pending.done) {
            std::vector<Pending*> batch;
            batch.swap(waiting);
            lock.unlock();
            RunBatch(batch);
            lock.lock();
            // Notified under the lock: no caller can return and take its
            // Pending away before this is done with it.
            for (Pending* each : batch) {
                each->done = true;
                each->wake.notify_one();
            }
            running = !waiting.empty();
            if (running) {
                waiting.front()->leads = true;
                waiting.front()->wake.notify_one();
            }
        }
        if (pending.error) {
            std::rethrow_exception(pending.error);
        }
    }

    void RunBatch(const std::vector<Pending*>& batch) {
        try {
            Execute("BEGIN IMMEDIATE");
        } catch (...) {
            for (Pending* each : batch) {
                each->error = std::current_exception();
            }
            return;
        }
        for (Pending* each : batch) {
            try {
                Execute("SAVEPOINT request");
                each->work();
                Execute("RELEASE request");
            } catch (...) {
                each->error = std::current_exception();
                sqlite3_exec(db, "ROLLBACK TO request; RELEASE request", nullptr, nullptr, nullptr);
            }
        }
        try {
            Execute("COMMIT");
        } catch (...) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            for (Pending* each : batch) {
                each->error = each->error ? each->error : std::current_exception();
            }
        }
    }

    std::vector<Pending*> waiting;
    bool running = false;

public:
};

Storage::Storage(const std::filesystem::path& file) : _connection(std::make_unique<Connection>()) {
    Connection& c = *_connection;
    if (sqlite3_open_v2(file.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        throw StorageError(fmt::format("cannot open database {}: {}", file.string(),
                                       c.db ? sqlite3_errmsg(c.db) : "out of memory"));
    }
    try {
        sqlite3_busy_timeout(c.db, BusyTimeoutMs);
        sqlite3_extended_result_codes(c.db, 1);
        // WAL lets readers (scripts, tests) look at the file while the service
        // writes; NORMAL keeps every commit across a crash of this process.
        c.Execute("PRAGMA journal_mode = WAL");
        c.Execute("PRAGMA synchronous = NORMAL");
        c.Execute("PRAGMA foreign_keys = ON");
        const std::int64_t version = c.QueryInt64("PRAGMA user_version").value_or(0);
        if (version != 0 && (version < OldestReadableSchemaVersion || version > SchemaVersion)) {
            throw StorageError(fmt::format("schema version {} is not one of {} to {}", version,
                                           OldestReadableSchemaVersion, SchemaVersion));
        }
        c.Transaction([&] {
            c.Execute(Schema);
            c.Execute(fmt::format("PRAGMA user_version = {}", SchemaVersion).c_str());
        });
    } catch (const StorageError& e) {
        throw StorageError(fmt::format("database {}: {}", file.string(), e.what()));
    }
}

Storage::~Storage() = default;

Storage::HandshakeResult Storage::RecordHandshake(const Handshake& h,
                                                  const std::optional<GameConfig::AbTest>& abTest) {
    Connection& c = *_connection;
    return c.Transaction([&] {
        const std::int64_t now = UnixTimeMs();
        HandshakeResult result;
        result.playerId = *c.QueryInt64(
            "INSERT INTO players (game_id, device_id, platform, environment, user_age, lang, "
            "device_model, device_os, client_version, ref_source, adjust_id, first_seen_ms, "
            "last_seen_ms, handshake_count) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, "
            "?12, ?12, 1) ON CONFLICT (game_id, device_id) DO UPDATE SET "
            "platform = excluded.platform, environment = excluded.environment, "
            "user_age = excluded.user_age, lang = excluded.lang, "
            "device_model = excluded.device_model, device_os = excluded.device_os, "
            "client_version = excluded.client_version, ref_source = excluded.ref_source, "
            "adjust_id = excluded.adjust_id, last_seen_ms = excluded.last_seen_ms, "
            "handshake_count = handshake_count + 1 RETURNING player_id",
            h.gameId, h.deviceId, h.platform, h.environment, h.userAge, h.lang, h.deviceModel,
            h.deviceOs, h.clientVersion, h.refSource, h.adjustId, now);
        if (h.advertiserId) {
            c.Run(
                "INSERT INTO advertiser_ids (player_id, advertiser_id, updated_ms) "
                "VALUES (?1, ?2, ?3) ON CONFLICT (player_id) DO UPDATE SET "
                "advertiser_id = excluded.advertiser_id, updated_ms = excluded.updated_ms",
                result.playerId, *h.advertiserId, now);
        }
        if (abTest) {
            // Round robin over player ids spreads players evenly; the stored
            // group wins over the rule, so a player keeps its group.
            const std::int64_t group = (result.playerId - 1) % abTest->groupCount + 1;
            c.Run(
                "INSERT INTO ab_assignments (player_id, ab_test_id, ab_test_group, assigned_ms) "
                "VALUES (?1, ?2, ?3, ?4) ON CONFLICT (player_id, ab_test_id) DO NOTHING",
                result.playerId, abTest->id, group, now);
            result.abTestGroup = c.QueryInt64(
                "SELECT ab_test_group FROM ab_assignments WHERE player_id = ?1 AND ab_test_id = ?2",
                result.playerId, abTest->id);
        }
        return result;
    });
}

bool Storage::IsPlayerOfGame(std::int64_t playerId, std::int64_t gameId) {
    Connection& c = *_connection;
    return c.Transaction([&] {
        return c
            .QueryInt64("SELECT 1 FROM players WHERE player_id = ?1 AND game_id = ?2", playerId,
                        gameId)
            .has_value();
    });
}

void Storage::AddSession(const Session& s) {
    Connection& c = *_connection;
    c.Transaction([&] {
        c.Run(
            "INSERT INTO sessions (player_id, duration_s, rewarded_watched, interstitial_watched, "
            "banner_watched, impression_data, received_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
            s.playerId, s.durationSeconds, s.rewardedWatched, s.interstitialWatched,
            s.bannerWatched, s.impressionData, UnixTimeMs());
    });
}

std::int64_t Storage::AddPayment(const Payment& p) {
    Connection& c = *_connection;
    return c.Transaction([&] {
        return *c.QueryInt64(
            "INSERT INTO payments (player_id, is_subscription, receipt, price, currency, "
            "user_initiated, received_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) "
            "RETURNING payment_id",
            p.playerId, p.isSubscription, p.receipt, p.price, p.currency, p.userInitiated,
            UnixTimeMs());
    });
}

void Storage::SetPushToken(std::int64_t playerId, std::string_view pushToken) {
    Connection& c = *_connection;
    c.Transaction([&] {
        c.Run(
            "INSERT INTO push_tokens (player_id, push_token, updated_ms) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (player_id) DO UPDATE SET push_token = excluded.push_token, "
            "updated_ms = excluded.updated_ms",
            playerId, pushToken, UnixTimeMs());
    });
}

void Storage::SetAbTestAttributes(std::int64_t playerId, std::int64_t abTestId,
                                  std::int64_t abTestGroup) {
    Connection& c = *_connection;
    c.Transaction([&] {
        c.Run(
            "INSERT INTO ab_test_attributes (player_id, ab_test_id, ab_test_group, updated_ms) "
            "VALUES (?1, ?2, ?3, ?4) ON CONFLICT (player_id) DO UPDATE SET "
            "ab_test_id = excluded.ab_test_id, ab_test_group = excluded.ab_test_group, "
            "updated_ms = excluded.updated_ms",
            playerId, abTestId, abTestGroup, UnixTimeMs());
    });
}

void Storage::SetAdvertiserId(std::int64_t playerId, std::string_view advertiserId) {
    Connection& c = *_connection;
    c.Transaction([&] {
        c.Run(
            "INSERT INTO advertiser_ids (player_id, advertiser_id, updated_ms) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (player_id) DO UPDATE SET advertiser_id = excluded.advertiser_id, "
            "updated_ms = excluded.updated_ms",
            playerId, advertiserId, UnixTimeMs());
    });
}

void Storage::AddProgress(std::int64_t playerId, const std::vector<ProgressStep>& steps) {
    Connection& c = *_connection;
    c.Transaction([&] {
        const std::int64_t now = UnixTimeMs();
        for (const ProgressStep& step : steps) {
            if (step.recordId &&
                !c.QueryInt64("INSERT INTO progress_records (player_id, record_id, received_ms) "
                              "VALUES (?1, ?2, ?3) ON CONFLICT DO NOTHING RETURNING 1",
                              playerId, *step.recordId, now)) {
                continue;
            }
            c.Run(
                "INSERT INTO progress_tallies (player_id, step_name, status, step_count, "
                "step_duration_s, updated_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
                "ON CONFLICT (player_id, step_name, status) DO UPDATE SET "
                "step_count = step_count + excluded.step_count, "
                "step_duration_s = step_duration_s + excluded.step_duration_s, "
                "updated_ms = excluded.updated_ms",
                playerId, step.stepName, step.status, step.stepCount, step.stepDuration, now);
        }
    });
}

void Storage::AddPerformance(const Performance& r) {
    Connection& c = *_connection;
    c.Transaction([&] {
        c.Run(
            "INSERT INTO performance_reports (game_id, device_model, device_os, quality_setting, "
            "initial_fps, final_fps, received_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
            r.gameId, r.deviceModel, r.deviceOs, r.qualitySetting, r.initialFps, r.finalFps,
            UnixTimeMs());
    });
}

}  // namespace GmServer
