#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine {

// Writes gathered to be stored together: SettingsStore::Apply puts every one of them
// on disk in one transaction, or none of them. Later writes to a key win, as they
// would one by one. Whoever adds writes can ask to hear whether they were stored,
// so that several owners share one transaction and each learns its outcome.
class SettingsBatch {
public:
    enum class Kind { Int, Float, String, Int64, Bool, Delete };
    struct Write {
        Kind kind;
        std::string key;
        std::variant<int64_t, double, std::string> value;
    };

    SettingsBatch& SetInt(std::string_view key, int32_t value);
    SettingsBatch& SetFloat(std::string_view key, float value);
    SettingsBatch& SetString(std::string_view key, std::string_view value);
    SettingsBatch& SetInt64(std::string_view key, int64_t value);
    SettingsBatch& SetBool(std::string_view key, bool value);
    SettingsBatch& DeleteKey(std::string_view key);
    // Called by Apply, in the order added, with true once the writes are on disk or
    // false when none of them is.
    SettingsBatch& OnStored(std::function<void(bool stored)> handler);
    void ReportStored(bool stored) const;

    bool Empty() const { return _writes.empty(); }
    const std::vector<Write>& Writes() const { return _writes; }

private:
    std::vector<Write> _writes;
    std::vector<std::function<void(bool)>> _onStored;
};

}  // namespace Engine
