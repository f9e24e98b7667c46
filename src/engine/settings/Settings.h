/*
 * Forwards static calls to one shared SettingsStore, so callers need no store object of their own.
 * Each call goes through Store(), so even a getter or HasKey may create the store and open its
 * file. The results are the store's own: false from a setter means the value was not stored.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/settings/SettingsStore.h"

namespace Engine {

// The process's settings store, "settings.db" in the data directory, opened at first
// use (so the data directory must be chosen before that). The static-state reset
// closes it; the next use opens it again.
class Settings {
public:
    static bool SetInt(std::string_view key, int32_t value) { return Store().SetInt(key, value); }
    static bool SetFloat(std::string_view key, float value) { return Store().SetFloat(key, value); }
    static bool SetString(std::string_view key, std::string_view value) {
        return Store().SetString(key, value);
    }
    static bool SetInt64(std::string_view key, int64_t value) {
        return Store().SetInt64(key, value);
    }
    static bool SetBool(std::string_view key, bool value) { return Store().SetBool(key, value); }

    // A default comes back for a missing key, a value of another type and a store that cannot open
    // alike; KindOf tells another type from the rest.
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0) {
        return Store().GetInt(key, defaultValue);
    }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
        return Store().GetFloat(key, defaultValue);
    }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        return Store().GetString(key, defaultValue);
    }
    static int64_t GetInt64(std::string_view key, int64_t defaultValue = 0) {
        return Store().GetInt64(key, defaultValue);
    }
    static bool GetBool(std::string_view key, bool defaultValue = false) {
        return Store().GetBool(key, defaultValue);
    }

    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static std::optional<SettingsStore::ValueKind> KindOf(std::string_view key) {
        return Store().KindOf(key);
    }
    static bool DeleteKey(std::string_view key) { return Store().DeleteKey(key); }
    static bool DeleteAll() { return Store().DeleteAll(); }
    // Use this when several keys must change together; separate setter calls are separate
    // transactions.
    static bool Apply(const SettingsBatch& batch) { return Store().Apply(batch); }

    // The reference is good until Close, which destroys the store, so fetch it again rather than
    // keeping it.
    static SettingsStore& Store();
    static void Close();
};

}  // namespace Engine
