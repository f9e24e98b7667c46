#include "Storage.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <fmt/format.h>
#include <sqlite3.h>

#include "StorageError.h"
#include "UnixTime.h"

namespace GmServer {
namespace {

constexpr int SchemaVersion = 1;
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
    std::unordered_map<std::string_view, std::unique_ptr<Statement>> statements;

    Connection(const std::filesystem::path& file, int flags) {
        if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
            const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            throw StorageError(fmt::format("cannot open database {}: {}", file.string(), why));
        }
        sqlite3_busy_timeout(db, BusyTimeoutMs);
        sqlite3_extended_result_codes(db, 1);
    }
    ~Connection() {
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

    // The read connection is shared by the threads that serve requests.
    std::mutex mutex;
};

// The thread that owns the write connection. What arrives while a group
// commits waits for the next group, so one commit serves many requests.
class Storage::Writer {
public:
    explicit Writer(Connection& connection)
        : _connection(connection), _thread([this] { Loop(); }) {}
    ~Writer() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _wake.notify_one();
        _thread.join();
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Runs work on the writer in the next group; resumes once that group is
    // committed, throwing what work threw or why the commit failed.
    template <typename Work>
    auto Run(Work work) -> Awaitable<std::invoke_result_t<Work&>> {
        using Result = std::invoke_result_t<Work&>;
        if constexpr (std::is_void_v<Result>) {
            co_await Submit(std::move(work));
        } else {
            std::optional<Result> result;
            co_await Submit([&] { result.emplace(work()); });
            co_return std::move(*result);
        }
    }

private:
    using Done = boost::asio::any_completion_handler<void(std::exception_ptr)>;
    struct Pending {
        std::function<void()> work;
        Done done;
        // Where the caller resumes: its own executor, not this thread.
        boost::asio::any_io_executor executor;
        std::exception_ptr error;
    };

    Awaitable<void> Submit(std::function<void()> work) {
        co_await boost::asio::async_initiate<const boost::asio::use_awaitable_t<>&,
                                             void(std::exception_ptr)>(
            [this](auto done, std::function<void()> queued) {
                boost::asio::any_io_executor executor = boost::asio::get_associated_executor(done);
                {
                    std::lock_guard lock(_mutex);
                    _queue.push_back(
                        {std::move(queued), std::move(done), std::move(executor), nullptr});
                }
                _wake.notify_one();
            },
            boost::asio::use_awaitable, std::move(work));
    }

    void Loop() {
        for (;;) {
            std::vector<Pending> group;
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [&] { return _stopping || !_queue.empty(); });
                if (_queue.empty()) {
                    return;
                }
                group.swap(_queue);
            }
            Commit(group);
            for (Pending& each : group) {
                boost::asio::post(each.executor,
                                  [done = std::move(each.done), error = each.error]() mutable {
                                      std::move(done)(error);
                                  });
            }
        }
    }

    void Commit(std::vector<Pending>& group) {
        try {
            _connection.Execute("BEGIN IMMEDIATE");
        } catch (...) {
            for (Pending& each : group) {
                each.error = std::current_exception();
            }
            return;
        }
        for (Pending& each : group) {
            try {
                _connection.Execute("SAVEPOINT request");
                each.work();
                _connection.Execute("RELEASE request");
            } catch (...) {
                each.error = std::current_exception();
                sqlite3_exec(_connection.db, "ROLLBACK TO request; RELEASE request", nullptr,
                             nullptr, nullptr);
            }
        }
        try {
            _connection.Execute("COMMIT");
        } catch (...) {
            sqlite3_exec(_connection.db, "ROLLBACK", nullptr, nullptr, nullptr);
            for (Pending& each : group) {
                each.error = each.error ? each.error : std::current_exception();
            }
        }
    }

    Connection& _connection;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::vector<Pending> _queue;
    bool _stopping = false;
    std::thread _thread;
};

// Players found in the game they belong to. Bounded: when full it starts
// over, and the database answers again.
struct Storage::KnownPlayers {
    static constexpr std::size_t MaxEntries = 1 << 20;

    bool Has(std::int64_t playerId, std::int64_t gameId) {
        std::shared_lock lock(mutex);
        const auto found = games.find(playerId);
        return found != games.end() && found->second == gameId;
    }
    void Add(std::int64_t playerId, std::int64_t gameId) {
        std::lock_guard lock(mutex);
        if (games.size() >= MaxEntries) {
            games.clear();
        }
        games.emplace(playerId, gameId);
    }

    std::shared_mutex mutex;
    std::unordered_map<std::int64_t, std::int64_t> games;
};

namespace {

// The write connection, its schema checked or created.
std::unique_ptr<Storage::Connection> OpenForWriting(const std::filesystem::path& file) {
    auto connection = std::make_unique<Storage::Connection>(
        file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    Storage::Connection& c = *connection;
    // WAL lets readers (ours, scripts, tests) look at the file while the
    // service writes; NORMAL keeps every commit across a crash of this process.
    c.Execute("PRAGMA journal_mode = WAL");
    c.Execute("PRAGMA synchronous = NORMAL");
    c.Execute("PRAGMA foreign_keys = ON");
    const std::int64_t version = c.QueryInt64("PRAGMA user_version").value_or(0);
    if (version != 0 && version != SchemaVersion) {
        throw StorageError(fmt::format("schema version {} is not {}", version, SchemaVersion));
    }
    c.Execute("BEGIN IMMEDIATE");
    try {
        c.Execute(Schema);
        c.Execute(fmt::format("PRAGMA user_version = {}", SchemaVersion).c_str());
        c.Execute("COMMIT");
    } catch (...) {
        sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return connection;
}

}  // namespace

Storage::Storage(const std::filesystem::path& file) {
    if (const auto folder = file.parent_path(); !folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            throw StorageError(fmt::format("cannot open database {}: cannot create {}: {}",
                                           file.string(), folder.string(), error.message()));
        }
    }
    try {
        _written = OpenForWriting(file);
        _reader = std::make_unique<Connection>(file, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    } catch (const StorageError& e) {
        const std::string what = e.what();
        throw StorageError(what.starts_with("cannot open")
                               ? what
                               : fmt::format("database {}: {}", file.string(), what));
    }
    _known = std::make_unique<KnownPlayers>();
    _writer = std::make_unique<Writer>(*_written);
}

// The writer finishes what was queued before the connections close.
Storage::~Storage() {
    _writer.reset();
}

Storage::Awaitable<Storage::HandshakeResult> Storage::RecordHandshake(
    const Handshake& h, const std::optional<GameConfig::AbTest>& abTest) {
    Connection& c = *_written;
    const HandshakeResult result = co_await _writer->Run([&] {
        const std::int64_t now = UnixTimeMs();
        HandshakeResult player;
        player.playerId = *c.QueryInt64(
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
                player.playerId, *h.advertiserId, now);
        }
        if (abTest) {
            // Round robin over player ids spreads players evenly; the stored
            // group wins over the rule, so a player keeps its group.
            const std::int64_t group = (player.playerId - 1) % abTest->groupCount + 1;
            c.Run(
                "INSERT INTO ab_assignments (player_id, ab_test_id, ab_test_group, assigned_ms) "
                "VALUES (?1, ?2, ?3, ?4) ON CONFLICT (player_id, ab_test_id) DO NOTHING",
                player.playerId, abTest->id, group, now);
            player.abTestGroup = c.QueryInt64(
                "SELECT ab_test_group FROM ab_assignments WHERE player_id = ?1 AND ab_test_id = ?2",
                player.playerId, abTest->id);
        }
        return player;
    });
    _known->Add(result.playerId, h.gameId);
    co_return result;
}

bool Storage::IsPlayerOfGame(std::int64_t playerId, std::int64_t gameId) {
    if (_known->Has(playerId, gameId)) {
        return true;
    }
    Connection& c = *_reader;
    std::unique_lock lock(c.mutex);
    const bool found =
        c.QueryInt64("SELECT 1 FROM players WHERE player_id = ?1 AND game_id = ?2", playerId,
                     gameId)
            .has_value();
    lock.unlock();
    if (found) {
        _known->Add(playerId, gameId);
    }
    return found;
}

bool Storage::Answers() {
    Connection& c = *_reader;
    std::lock_guard lock(c.mutex);
    try {
        c.QueryInt64("SELECT COUNT(*) FROM sqlite_schema");
        return true;
    } catch (const StorageError&) {
        return false;
    }
}

Storage::Awaitable<void> Storage::AddSession(const Session& s) {
    Connection& c = *_written;
    co_await _writer->Run([&] {
        c.Run(
            "INSERT INTO sessions (player_id, duration_s, rewarded_watched, interstitial_watched, "
            "banner_watched, impression_data, received_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
            s.playerId, s.durationSeconds, s.rewardedWatched, s.interstitialWatched,
            s.bannerWatched, s.impressionData, UnixTimeMs());
    });
}

Storage::Awaitable<std::int64_t> Storage::AddPayment(const Payment& p) {
    Connection& c = *_written;
    co_return co_await _writer->Run([&] {
        return *c.QueryInt64(
            "INSERT INTO payments (player_id, is_subscription, receipt, price, currency, "
            "user_initiated, received_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) "
            "RETURNING payment_id",
            p.playerId, p.isSubscription, p.receipt, p.price, p.currency, p.userInitiated,
            UnixTimeMs());
    });
}

Storage::Awaitable<void> Storage::SetPushToken(std::int64_t playerId, std::string_view pushToken) {
    Connection& c = *_written;
    co_await _writer->Run([&] {
        c.Run(
            "INSERT INTO push_tokens (player_id, push_token, updated_ms) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (player_id) DO UPDATE SET push_token = excluded.push_token, "
            "updated_ms = excluded.updated_ms",
            playerId, pushToken, UnixTimeMs());
    });
}

Storage::Awaitable<void> Storage::SetAbTestAttributes(std::int64_t playerId,
                                                      std::int64_t abTestId,
                                                      std::int64_t abTestGroup) {
    Connection& c = *_written;
    co_await _writer->Run([&] {
        c.Run(
            "INSERT INTO ab_test_attributes (player_id, ab_test_id, ab_test_group, updated_ms) "
            "VALUES (?1, ?2, ?3, ?4) ON CONFLICT (player_id) DO UPDATE SET "
            "ab_test_id = excluded.ab_test_id, ab_test_group = excluded.ab_test_group, "
            "updated_ms = excluded.updated_ms",
            playerId, abTestId, abTestGroup, UnixTimeMs());
    });
}

Storage::Awaitable<void> Storage::SetAdvertiserId(std::int64_t playerId,
                                                  std::string_view advertiserId) {
    Connection& c = *_written;
    co_await _writer->Run([&] {
        c.Run(
            "INSERT INTO advertiser_ids (player_id, advertiser_id, updated_ms) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (player_id) DO UPDATE SET advertiser_id = excluded.advertiser_id, "
            "updated_ms = excluded.updated_ms",
            playerId, advertiserId, UnixTimeMs());
    });
}

Storage::Awaitable<void> Storage::AddProgress(std::int64_t playerId,
                                              const std::vector<ProgressStep>& steps) {
    Connection& c = *_written;
    co_await _writer->Run([&] {
        const std::int64_t now = UnixTimeMs();
        for (const ProgressStep& step : steps) {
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

Storage::Awaitable<void> Storage::AddPerformance(const Performance& r) {
    Connection& c = *_written;
    co_await _writer->Run([&] {
        c.Run(
            "INSERT INTO performance_reports (game_id, device_model, device_os, quality_setting, "
            "initial_fps, final_fps, received_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
            r.gameId, r.deviceModel, r.deviceOs, r.qualitySetting, r.initialFps, r.finalFps,
            UnixTimeMs());
    });
}

}  // namespace GmServer
