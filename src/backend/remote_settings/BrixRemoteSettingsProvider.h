#pragma once

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/events/Event.h"
#include "engine/json/Culture.h"
#include "engine/json/Json.h"
#include "engine/json/JsonText.h"
#include "foundation/log/BrixLog.h"

namespace BrixelGM::RemoteSettings {

// Keeps the backend's tunable values and answers typed lookups. It tells when
// settings are available (at once, for the remote variables) and, one fixed step
// later, that it is initialized (for the game that waits on it).
class BrixRemoteSettingsProvider {
public:
    BrixRemoteSettingsProvider() = default;
    virtual ~BrixRemoteSettingsProvider() = default;
    BrixRemoteSettingsProvider(const BrixRemoteSettingsProvider&) = delete;
    BrixRemoteSettingsProvider& operator=(const BrixRemoteSettingsProvider&) = delete;

    Engine::Event<bool> Initialized;
    Engine::Event<bool> RemoteSettingsReceived;
    BrixelLog::BrixLog Log{"BrixRemoteSettingsProvider", BrixelLog::DebugLevels::Info};
    bool IsInitialized = false;
    bool IsRemoteSettingsReceived = false;

    virtual bool HasKey(const std::string& key) = 0;
    virtual int GetInt(const std::string& key, int defaultValue) = 0;
    virtual float GetFloat(const std::string& key, float defaultValue) = 0;
    virtual bool GetBool(const std::string& key, bool defaultValue) = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;
    virtual Engine::Json GetObject(const std::string& key, const Engine::Json& defaultValue) = 0;

    // Each array element that converts to T; the default when none does, when
    // the entry is missing, or when it is not an array.
    template <class T>
    std::vector<T> GetArray(const std::string& key, const std::vector<T>& defaultValue) {
        std::optional<Engine::Json> array = GetArrayEntry(key);
        if (!array) {
            return defaultValue;
        }
        std::vector<T> converted;
        for (const auto& element : *array) {
            if (std::optional<T> value = Convert<T>(element)) {
                converted.push_back(*value);
            }
        }
        return converted.empty() ? defaultValue : converted;
    }

    void DoAfterInitialized(std::function<void()> action);
    void SetRemoteSettingsReceived(bool isSuccess);

protected:
    // The entry when it is an array; empty (after logging why) otherwise.
    virtual std::optional<Engine::Json> GetArrayEntry(const std::string& key) = 0;

private:
    template <class T>
    static std::optional<T> Convert(const Engine::Json& element) {
        std::string text = Engine::JsonText::ToText(element);
        const Engine::Culture& culture = Engine::Culture::Current();
        if constexpr (std::is_same_v<T, std::string>) {
            return text;
        } else if constexpr (std::is_same_v<T, bool>) {
            return Engine::Culture::ParseBool(text);
        } else if constexpr (std::is_floating_point_v<T>) {
            auto value = culture.ParseDouble(text);
            return value ? std::optional<T>(static_cast<T>(*value)) : std::nullopt;
        } else {
            auto value = culture.ParseInt64(text);
            return value ? std::optional<T>(static_cast<T>(*value)) : std::nullopt;
        }
    }
};

}  // namespace BrixelGM::RemoteSettings
