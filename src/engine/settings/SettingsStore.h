#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/settings/SettingsBatch.h"

namespace Engine {

// Typed values under plain string keys in one SQLite file (WAL journal, full sync):
// every write is on disk when the call returns, and the platform is asked to persist
// the data folder after each committed one.
//
// Each value keeps the type it was written with. A getter returns its default when
// the key is missing, and also when the key holds another type (an int read of a
// stored float, say), with a warning line: values are never converted silently.
//
// A row whose value is not of the type its type number says (a hand edit) reads as
// missing, with a warning.
//
// A file that is not a database, fails the integrity check or holds a settings table
// of another shape is renamed aside
// ("<file>.corrupt-<UTC time>", never deleted) and a fresh store takes its place.
// A file that another connection keeps locked is waited for up to the busy timeout;
// then the call logs an error and fails (false, or the getter's default), and the
// stored data stays as it was. A store that could not open tries again on its next
// call.
class SettingsStore {
public:
    static constexpr std::chrono::milliseconds DefaultBusyTimeout{3000};

    explicit SettingsStore(std::filesystem::path path,
                           std::chrono::milliseconds busyTimeout = DefaultBusyTimeout);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    bool IsOpen() const { return _connection != nullptr; }

    // Setters return false when the value could not be stored (the reason is logged).
    bool SetInt(std::string_view key, int32_t value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    bool SetInt64(std::string_view key, int64_t value);
    bool SetBool(std::string_view key, bool value);

    // An int row beyond 32 bits reads as the default (with a warning), never cut.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    // The int row under the key with all the bits it holds (a hand edit or another
    // program may have stored more than 32); nothing when the key is missing, holds
    // another type or a value that is not a whole number.
    std::optional<int64_t> GetIntRow(std::string_view key);
    float GetFloat(std::string_view key, float defaultValue = 0.0f);
    std::string GetString(std::string_view key, std::string_view defaultValue = {});
    int64_t GetInt64(std::string_view key, int64_t defaultValue = 0);
    bool GetBool(std::string_view key, bool defaultValue = false);

    bool HasKey(std::string_view key);
    // The type the key's value was written with, or nothing when the key is missing (or
    // the read failed, with the reason logged). Lets a reader tell a value of another
    // type from a missing one without a failed typed read. Other: a type number this
    // build does not know (a newer build wrote it).
    enum class ValueKind { Int, Float, String, Int64, Bool, Other };
    std::optional<ValueKind> KindOf(std::string_view key);
    // True when the key is gone afterwards, also when it was never there.
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    // All of the batch's writes in one transaction (one sync): either every one is on
    // disk when it returns true, or none is (false, with the reason logged). The
    // batch's OnStored handlers hear which, before it returns.
    bool Apply(const SettingsBatch& batch);

private:
    class Connection;
    Connection* Open();
    // Passes the outcome of a write on, after asking the platform to keep a committed
    // one (a browser's files live in memory until copied to its storage).
    bool Committed(bool stored);

    std::filesystem::path _path;
    std::chrono::milliseconds _busyTimeout;
    std::unique_ptr<Connection> _connection;
};

}  // namespace Engine
