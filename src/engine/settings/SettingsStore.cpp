/*
 * Stores typed key-value settings in one SQLite file. Each public call first goes through
 * SettingsStore::Open(), which returns the live connection or tries to make one, then runs a
 * prepared statement on it; successful changes pass through Committed() so the platform can
 * persist the folder. Connection does the SQLite work, and its Setup() must succeed before any
 * statement is used. A file found corrupt during set-up is renamed with its journals and replaced
 * by a fresh one. Failures are logged and come back as false, a default value or an empty optional
 * rather than as SQLite codes.
 */
#include "engine/settings/SettingsStore.h"

#include <sqlite3.h>

#include <optional>
#include <system_error>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "engine/clock/UtcClock.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"

namespace Engine {

namespace {

// Stored next to each value; the numbers are part of the file format.
enum class ValueType : int { Int = 1, Float = 2, String = 3, Int64 = 4, Bool = 5 };

const char* TypeName(ValueType type) {
    switch (type) {
        case ValueType::Int:
            return "int";
        case ValueType::Float:
            return "float";
        case ValueType::String:
            return "string";
        case ValueType::Int64:
            return "int64";
        case ValueType::Bool:
            return "bool";
    }
    // Reached for a number read from the file that matches no enumerator, such as 9.
    return "unknown";
}

// Which member counts depends on the type asked for: integer for int, int64 and bool, real for
// float, text for string.
struct StoredValue {
    int64_t integer = 0;
    double real = 0.0;
    std::string text;
};

using Value = std::variant<int64_t, double, std::string_view>;

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Makes a prepared statement ready for its next run when the current one ends.
class StatementRun {
public:
    explicit StatementRun(sqlite3_stmt* statement) : _statement(statement) {}
    // A SELECT stopped on its row keeps its read transaction open until the reset, so this has to
    // run on every way out of a method. Column pointers die with the reset too, which is why
    // results are copied before returning.
    ~StatementRun() {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    StatementRun(const StatementRun&) = delete;
    StatementRun& operator=(const StatementRun&) = delete;

private:
    sqlite3_stmt* _statement;
};

// Extended codes carry the primary code in their low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff is 11,
// SQLITE_CORRUPT. Comparing the full code would miss such variants.
bool IsCorruption(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool IsLock(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Appends to the whole name instead of replacing the extension, because SQLite names its journals
// that way: "settings.db" has "settings.db-wal" beside it.
std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
    return std::filesystem::path(path.string() + std::string(suffix));
}

}  // namespace

// One open database with its statements prepared. The constructor is private and Open() hands out
// an instance only after Setup() has succeeded, so the other methods may rely on the handle and
// all five statements being there.
class SettingsStore::Connection {
public:
    struct OpenResult {
        std::unique_ptr<Connection> connection;
        bool corrupt = false;
        std::string reason;
    };

    // On failure the half-made connection is destroyed on return, which closes the file before the
    // caller renames it or opens it again. The reason is copied out first, as it lives in that
    // connection.
    static OpenResult Open(const std::filesystem::path& path,
                           std::chrono::milliseconds busyTimeout) {
        auto connection = std::unique_ptr<Connection>(new Connection(path, busyTimeout));
        OpenResult result;
        const int code = connection->Setup();
        if (code == SQLITE_OK) {
            result.connection = std::move(connection);
            return result;
        }
        result.corrupt = IsCorruption(code);
        result.reason = connection->_setupError;
        return result;
    }

    // An upsert: an existing row gets both the new type and the new value, so a key may change its
    // type. Inside Apply() the same statement joins the open transaction instead of committing by
    // itself.
    bool Write(std::string_view key, ValueType type, const Value& value) {
        sqlite3_stmt* statement = _upsert.get();
        StatementRun run(statement);
        BindKey(statement, key);
        sqlite3_bind_int(statement, 2, static_cast<int>(type));
        if (const auto* integer = std::get_if<int64_t>(&value)) {
            sqlite3_bind_int64(statement, 3, *integer);
        } else if (const auto* real = std::get_if<double>(&value)) {
            sqlite3_bind_double(statement, 3, *real);
        } else {
            const auto text = std::get<std::string_view>(value);
            // SQLITE_TRANSIENT makes SQLite take its own copy, so the binding does not depend on
            // the caller's text.
            sqlite3_bind_text64(statement, 3, text.data(), text.size(), SQLITE_TRANSIENT,
                                SQLITE_UTF8);
        }
        const int code = sqlite3_step(statement);
        // Fail() logs and returns false, so the expression is the result in both cases.
        return code == SQLITE_DONE || Fail(fmt::format("could not write '{}'", key), code);
    }

    // Nothing when the key is missing, holds another type (with a warning) or the read
    // failed (with an error).
    std::optional<StoredValue> Read(std::string_view key, ValueType expected) {
        sqlite3_stmt* statement = _select.get();
        StatementRun run(statement);
        BindKey(statement, key);
        const int code = sqlite3_step(statement);
        if (code == SQLITE_DONE) {
            return std::nullopt;
        }
        if (code != SQLITE_ROW) {
            Fail(fmt::format("could not read '{}'", key), code);
            return std::nullopt;
        }
        // The number comes straight from the file and may match no enumerator; it then differs
        // from the expected type and is reported as "unknown".
        const auto stored = static_cast<ValueType>(sqlite3_column_int(statement, 0));
        if (stored != expected) {
            Log::Warning(fmt::format(
                "Settings store '{}': '{}' holds a {} value, not a {} one; using the default",
                _path.string(), key, TypeName(stored), TypeName(expected)));
            return std::nullopt;
        }
        // A row edited by hand or by another program may hold a value of another SQL
        // type than its type number says; it reads as missing rather than converted.
        const int column = sqlite3_column_type(statement, 1);
        // Int, Int64 and Bool must all sit in an INTEGER column. Float also accepts INTEGER, so a
        // 3 typed in by hand reads as 3.0, whereas text "3" is turned down.
        const bool whole = expected != ValueType::Float && expected != ValueType::String;
        if ((whole && column != SQLITE_INTEGER) ||
            (expected == ValueType::Float && column != SQLITE_FLOAT && column != SQLITE_INTEGER) ||
            (expected == ValueType::String && column != SQLITE_TEXT)) {
            Log::Warning(fmt::format(
                "Settings store '{}': '{}' is marked {} but does not hold one; using the default",
                _path.string(), key, TypeName(expected)));
            return std::nullopt;
        }
        StoredValue value;
        value.integer = sqlite3_column_int64(statement, 1);
        value.real = sqlite3_column_double(statement, 1);
        if (expected == ValueType::String) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
            // The length comes from SQLite rather than from a terminator, so text with a zero byte
            // inside is returned whole. It is asked for after the text, since fetching the text
            // may convert the value.
            value.text.assign(text ? text : "",
                              static_cast<size_t>(sqlite3_column_bytes(statement, 1)));
        }
        return value;
    }

    // Gives the stored type number without judging it, so the result may match no enumerator.
    // Nothing means either no such key or a failed lookup; only the latter is logged.
    std::optional<ValueType> TypeOf(std::string_view key) {
        sqlite3_stmt* statement = _select.get();
        StatementRun run(statement);
        BindKey(statement, key);
        const int code = sqlite3_step(statement);
        if (code == SQLITE_ROW) {
            return static_cast<ValueType>(sqlite3_column_int(statement, 0));
        }
        if (code != SQLITE_DONE) {
            Fail(fmt::format("could not look up '{}'", key), code);
        }
        return std::nullopt;
    }

    bool Exists(std::string_view key) {
        sqlite3_stmt* statement = _exists.get();
        StatementRun run(statement);
        BindKey(statement, key);
        const int code = sqlite3_step(statement);
        if (code == SQLITE_ROW) {
            return true;
        }
        if (code != SQLITE_DONE) {
            Fail(fmt::format("could not look up '{}'", key), code);
        }
        return false;
    }

    bool Delete(std::string_view key) {
        sqlite3_stmt* statement = _delete.get();
        StatementRun run(statement);
        BindKey(statement, key);
        const int code = sqlite3_step(statement);
        // Deleting a key that is not there also ends in SQLITE_DONE and so counts as success.
        return code == SQLITE_DONE || Fail(fmt::format("could not delete '{}'", key), code);
    }

    // Every write of the batch in one transaction: all are on disk when it returns true,
    // none when it returns false.
    bool Apply(const SettingsBatch& batch) {
        if (batch.Empty()) {
            return true;
        }
        // IMMEDIATE takes the write lock now, so another writer is waited for here, up to the busy
        // timeout, and not halfway through the batch. If it fails no transaction was begun and
        // there is nothing to roll back.
        int code = sqlite3_exec(_db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) {
            return Fail("could not begin a batch", code);
        }
        // Writes run in the order they were added: setting a key to 1, then to 2, then deleting it
        // leaves no row. The first failure has already been logged by Write() or Delete() when the
        // rollback undoes the earlier ones.
        for (const SettingsBatch::Write& write : batch.Writes()) {
            const bool written = write.kind == SettingsBatch::Kind::Delete
                                     ? Delete(write.key)
                                     : Write(write.key, TypeOf(write.kind), ValueOf(write));
            if (!written) {
                Rollback();
                return false;
            }
        }
        code = sqlite3_exec(_db.get(), "COMMIT", nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) {
            // Logged before the rollback, because the message is that of the latest call on the
            // handle and the rollback would replace it. A commit stopped by a lock leaves the
            // transaction open, and without the rollback the next BEGIN would fail.
            Fail("could not commit a batch", code);
            Rollback();
            return false;
        }
        return true;
    }

    bool DeleteAll() {
        sqlite3_stmt* statement = _deleteAll.get();
        StatementRun run(statement);
        const int code = sqlite3_step(statement);
        return code == SQLITE_DONE || Fail("could not delete all keys", code);
    }

private:
    Connection(std::filesystem::path path, std::chrono::milliseconds busyTimeout)
        : _path(std::move(path)), _busyTimeout(busyTimeout) {}

    // SQLITE_OK, or the code that stopped the set-up with _setupError saying why.
    int Setup() {
        sqlite3* raw = nullptr;
        int code = sqlite3_open_v2(_path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   nullptr);
        // SQLite can hand back a handle even when opening fails. Owning it before the check gets
        // it closed and lets Describe() read its message.
        _db.reset(raw);
        if (code != SQLITE_OK) {
            return SetupFailed(code);
        }
        sqlite3_extended_result_codes(_db.get(), 1);
        // Set before the first statement so that the switch to WAL also waits for another
        // connection's lock.
        sqlite3_busy_timeout(_db.get(), static_cast<int>(_busyTimeout.count()));

        std::string mode;
        if ((code = QueryText("PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) {
            return code;
        }
        if (mode != "wal") {
            _setupError =
                fmt::format("the journal could not be switched to WAL (it is '{}')", mode);
            return SQLITE_ERROR;
        }
        // In WAL mode, FULL syncs the log at every commit, so a write that returned true is meant
        // to outlast a power cut.
        if ((code = Execute("PRAGMA synchronous=FULL")) != SQLITE_OK) {
            return code;
        }
        std::string integrity;
        if ((code = QueryText("PRAGMA integrity_check", integrity)) != SQLITE_OK) {
            return code;
        }
        // A sound file answers with the single row "ok". Otherwise the first row alone becomes the
        // reason, and the made-up SQLITE_CORRUPT code sends the file down the move-aside path.
        if (integrity != "ok") {
            _setupError = fmt::format("integrity check failed: {}", integrity);
            return SQLITE_CORRUPT;
        }
        // The value column has no declared type, so SQLite keeps each value in the form it was
        // bound; Read() checks that form. An existing table is left as it is, whatever its shape.
        if ((code = Execute("CREATE TABLE IF NOT EXISTS settings ("
                            "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
                            "WITHOUT ROWID")) != SQLITE_OK) {
            return code;
        }
        const std::pair<Statement*, const char*> statements[] = {
            {&_select, "SELECT type, value FROM settings WHERE key = ?1"},
            {&_upsert,
             "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3) "
             "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
            {&_exists, "SELECT 1 FROM settings WHERE key = ?1"},
            {&_delete, "DELETE FROM settings WHERE key = ?1"},
            {&_deleteAll, "DELETE FROM settings"},
        };
        for (const auto& [statement, sql] : statements) {
            sqlite3_stmt* prepared = nullptr;
            // Preparing compiles the SQL against the real table, so a missing column or key
            // constraint shows up here instead of at the first read or write. The flag tells
            // SQLite that the statements will be kept for long.
            code = sqlite3_prepare_v3(_db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared,
                                      nullptr);
            statement->reset(prepared);
            if (code != SQLITE_OK) {
                // A table of another shape (a column missing, another program's file):
                // this store can never use it, so it is set aside like a corrupt one.
                _setupError = fmt::format("its settings table can NOT be used: {}",
                                          sqlite3_errmsg(_db.get()));
                return SQLITE_CORRUPT;
            }
        }
        return SQLITE_OK;
    }

    int Execute(const char* sql) {
        const int code = sqlite3_exec(_db.get(), sql, nullptr, nullptr, nullptr);
        return code == SQLITE_OK ? code : SetupFailed(code);
    }

    // Runs a statement that answers one text row.
    int QueryText(const char* sql, std::string& text) {
        sqlite3_stmt* raw = nullptr;
        int code = sqlite3_prepare_v2(_db.get(), sql, -1, &raw, nullptr);
        Statement statement(raw);
        if (code != SQLITE_OK) {
            return SetupFailed(code);
        }
        code = sqlite3_step(statement.get());
        if (code != SQLITE_ROW) {
            return SetupFailed(code);
        }
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        // The text belongs to the statement, which is finalised on return, so it is copied now.
        text = value ? value : "";
        return SQLITE_OK;
    }

    int SetupFailed(int code) {
        _setupError = Describe(code);
        return code;
    }

    std::string Describe(int code) const {
        // The handle's message describes its latest call, so this must run before anything else
        // uses the handle. Without a handle only the general text for the code is available.
        const char* message = _db ? sqlite3_errmsg(_db.get()) : sqlite3_errstr(code);
        if (IsLock(code)) {
            return fmt::format(
                "the file is still locked by another connection after waiting {} ms "
                "({})",
                _busyTimeout.count(), message);
        }
        return message;
    }

    bool Fail(std::string_view action, int code) {
        Log::Error(
            fmt::format("Settings store '{}': {}: {}", _path.string(), action, Describe(code)));
        return false;
    }

    void Rollback() {
        // Autocommit is off only while a transaction is open. After some errors, such as a full
        // disk, SQLite may roll back by itself, and a second ROLLBACK would fail.
        if (!sqlite3_get_autocommit(_db.get())) {
            sqlite3_exec(_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }

    static ValueType TypeOf(SettingsBatch::Kind kind) {
        switch (kind) {
            case SettingsBatch::Kind::Int:
                return ValueType::Int;
            case SettingsBatch::Kind::Float:
                return ValueType::Float;
            case SettingsBatch::Kind::Int64:
                return ValueType::Int64;
            case SettingsBatch::Kind::Bool:
                return ValueType::Bool;
            case SettingsBatch::Kind::String:
            // Apply() handles Delete before asking for a type, so the String returned for it is
            // never stored.
            case SettingsBatch::Kind::Delete:
                break;
        }
        return ValueType::String;
    }

    static Value ValueOf(const SettingsBatch::Write& write) {
        // A string becomes a view into the write itself, valid for as long as the batch is; the
        // numbers are copied.
        return std::visit([](const auto& value) { return Value(value); }, write.value);
    }

    static void BindKey(sqlite3_stmt* statement, std::string_view key) {
        // The key is parameter 1 in each statement that takes one, which lets them all share this.
        sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }

    std::filesystem::path _path;
    std::chrono::milliseconds _busyTimeout;
    std::string _setupError;
    // Declared before the statements, so it is destroyed after them: they are finalised first and
    // the database is then closed with none outstanding.
    Database _db;
    Statement _select;
    Statement _upsert;
    Statement _exists;
    Statement _delete;
    Statement _deleteAll;
};

namespace {

// Renames the file and its journal files to "<name>.corrupt-<UTC time>[-n]" and
// returns the new name of the main file, or nothing when a rename failed.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path) {
    const DateTime now = UtcClock::Now();
    const std::string stamp =
        fmt::format(".corrupt-{:04}{:02}{:02}-{:02}{:02}{:02}", now.Year(), now.Month(), now.Day(),
                    now.Hour(), now.Minute(), now.Second());
    const std::string_view journals[] = {"", "-wal", "-shm"};
    std::string suffix = stamp;
    // One suffix must be free for all three names, so that the files of one store stay
    // recognisable as a set. If the plain stamp is taken, "-2" is tried, then "-3" and so on.
    for (int attempt = 2;; ++attempt) {
        bool taken = false;
        for (std::string_view journal : journals) {
            std::error_code ec;
            taken = taken || std::filesystem::exists(WithSuffix(path, journal) += suffix, ec);
        }
        if (!taken) {
            break;
        }
        suffix = fmt::format("{}-{}", stamp, attempt);
    }
    // The journals have to go along: a "-wal" left behind would sit next to the fresh database
    // under the name SQLite expects for its log. Ones that do not exist are skipped.
    for (std::string_view journal : journals) {
        const std::filesystem::path from = WithSuffix(path, journal);
        std::error_code ec;
        if (!std::filesystem::exists(from, ec)) {
            continue;
        }
        std::filesystem::rename(from, WithSuffix(from, suffix), ec);
        if (ec) {
            Log::Error(fmt::format("Settings store '{}': could not move it aside: {}",
                                   from.string(), ec.message()));
            return std::nullopt;
        }
    }
    return WithSuffix(path, suffix);
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path path, std::chrono::milliseconds busyTimeout)
    : _path(std::move(path)), _busyTimeout(busyTimeout) {
    // The result is dropped on purpose: a store that could not open still exists, and each later
    // call tries again.
    Open();
}

// Defined here because Connection is a complete type only in this file, and destroying the
// connection needs that.
SettingsStore::~SettingsStore() = default;

// Returns the connection, or null after logging why there is none. Nothing remembers a failure, so
// each call on a store that cannot open repeats the attempt, including its wait for a lock and its
// log line.
SettingsStore::Connection* SettingsStore::Open() {
    if (_connection) {
        return _connection.get();
    }
    std::error_code ec;
    // A bare file name such as "settings.db" has no parent, and there is then no folder to create.
    if (_path.has_parent_path()) {
        std::filesystem::create_directories(_path.parent_path(), ec);
    }
    if (ec) {
        Log::Error(fmt::format("Settings store '{}': could not create its folder: {}",
                               _path.string(), ec.message()));
        return nullptr;
    }
    Connection::OpenResult result = Connection::Open(_path, _busyTimeout);
    if (result.corrupt) {
        const std::optional<std::filesystem::path> aside = MoveAside(_path);
        if (!aside) {
            return nullptr;
        }
        Log::Error(fmt::format(
            "Settings store '{}' is corrupt ({}); moved it aside to '{}' and started a fresh store",
            _path.string(), result.reason, aside->string()));
        // Tried once more only. If the fresh file fails as well, the check below reports it and
        // nothing is moved aside a second time.
        result = Connection::Open(_path, _busyTimeout);
    }
    if (!result.connection) {
        Log::Error(
            fmt::format("Settings store '{}': could not open: {}", _path.string(), result.reason));
        return nullptr;
    }
    _connection = std::move(result.connection);
    return _connection.get();
}

// Passes the outcome through and tells the platform to persist the folder only after a successful
// change. Every method that modifies the store returns through here.
bool SettingsStore::Committed(bool stored) {
    if (stored) {
        Platform::Current().PersistDataFolder();
    }
    return stored;
}

bool SettingsStore::SetInt(std::string_view key, int32_t value) {
    Connection* connection = Open();
    return Committed(connection && connection->Write(key, ValueType::Int, int64_t{value}));
}

bool SettingsStore::SetFloat(std::string_view key, float value) {
    Connection* connection = Open();
    // Widening a float to double is exact, so GetFloat() narrows back to the very value that was
    // stored.
    return Committed(connection && connection->Write(key, ValueType::Float, double{value}));
}

bool SettingsStore::SetString(std::string_view key, std::string_view value) {
    Connection* connection = Open();
    return Committed(connection && connection->Write(key, ValueType::String, value));
}

bool SettingsStore::SetInt64(std::string_view key, int64_t value) {
    Connection* connection = Open();
    return Committed(connection && connection->Write(key, ValueType::Int64, value));
}

bool SettingsStore::SetBool(std::string_view key, bool value) {
    Connection* connection = Open();
    return Committed(
        connection && connection->Write(key, ValueType::Bool, int64_t{value ? 1 : 0}));
}

int32_t SettingsStore::GetInt(std::string_view key, int32_t defaultValue) {
    const std::optional<int64_t> value = GetIntRow(key);
    if (!value) {
        return defaultValue;
    }
    // The column holds 64 bits, so a row changed from outside may contain 3000000000, above the
    // int32_t limit of 2147483647. The default is returned rather than a truncated number.
    if (!std::in_range<int32_t>(*value)) {
        Log::Warning(
            fmt::format("Settings store '{}': '{}' holds {}, beyond an int; using the "
                        "default",
                        _path.string(), key, *value));
        return defaultValue;
    }
    return static_cast<int32_t>(*value);
}

std::optional<int64_t> SettingsStore::GetIntRow(std::string_view key) {
    Connection* connection = Open();
    const auto value = connection ? connection->Read(key, ValueType::Int) : std::nullopt;
    return value ? std::optional<int64_t>(value->integer) : std::nullopt;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) {
    Connection* connection = Open();
    const auto value = connection ? connection->Read(key, ValueType::Float) : std::nullopt;
    return value ? static_cast<float>(value->real) : defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) {
    Connection* connection = Open();
    auto value = connection ? connection->Read(key, ValueType::String) : std::nullopt;
    return value ? std::move(value->text) : std::string(defaultValue);
}

int64_t SettingsStore::GetInt64(std::string_view key, int64_t defaultValue) {
    Connection* connection = Open();
    const auto value = connection ? connection->Read(key, ValueType::Int64) : std::nullopt;
    return value ? value->integer : defaultValue;
}

bool SettingsStore::GetBool(std::string_view key, bool defaultValue) {
    Connection* connection = Open();
    const auto value = connection ? connection->Read(key, ValueType::Bool) : std::nullopt;
    // Any nonzero number counts as true, so a hand-edited 2 does too.
    return value ? value->integer != 0 : defaultValue;
}

bool SettingsStore::HasKey(std::string_view key) {
    Connection* connection = Open();
    // Looks at the key alone. It can be true for a key whose getter still returns the default
    // because the row holds another type.
    return connection && connection->Exists(key);
}

std::optional<SettingsStore::ValueKind> SettingsStore::KindOf(std::string_view key) {
    Connection* connection = Open();
    const auto type = connection ? connection->TypeOf(key) : std::nullopt;
    if (!type) {
        return std::nullopt;
    }
    switch (*type) {
        case ValueType::Int:
            return ValueKind::Int;
        case ValueType::Float:
            return ValueKind::Float;
        case ValueType::String:
            return ValueKind::String;
        case ValueType::Int64:
            return ValueKind::Int64;
        case ValueType::Bool:
            return ValueKind::Bool;
    }
    // Reached when the row's type number is not one of the five, so the key exists but cannot be
    // read through the typed getters.
    return ValueKind::Other;
}

bool SettingsStore::DeleteKey(std::string_view key) {
    Connection* connection = Open();
    return Committed(connection && connection->Delete(key));
}

bool SettingsStore::DeleteAll() {
    Connection* connection = Open();
    return Committed(connection && connection->DeleteAll());
}

bool SettingsStore::Apply(const SettingsBatch& batch) {
    Connection* connection = Open();
    const bool stored = Committed(connection && connection->Apply(batch));
    // Runs after the commit and the persist call, and also when no connection could be opened, so
    // the handlers then hear false. An empty batch reports true as long as the store opens.
    batch.ReportStored(stored);
    return stored;
}

}  // namespace Engine
