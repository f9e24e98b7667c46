/*
 * Collects writes and outcome handlers in two lists, in call order, without touching a database.
 * Three value types serve all kinds: int, bool and int64 share int64_t, float widens to double,
 * and text stays a string. Keys and text are copied out of the views, so the caller's buffers may
 * go away before the batch is applied.
 */
#include "engine/settings/SettingsBatch.h"

#include <utility>

namespace Engine {

SettingsBatch& SettingsBatch::SetInt(std::string_view key, int32_t value) {
    _writes.push_back({Kind::Int, std::string(key), int64_t{value}});
    return *this;
}

SettingsBatch& SettingsBatch::SetFloat(std::string_view key, float value) {
    _writes.push_back({Kind::Float, std::string(key), double{value}});
    return *this;
}

SettingsBatch& SettingsBatch::SetString(std::string_view key, std::string_view value) {
    _writes.push_back({Kind::String, std::string(key), std::string(value)});
    return *this;
}

SettingsBatch& SettingsBatch::SetInt64(std::string_view key, int64_t value) {
    _writes.push_back({Kind::Int64, std::string(key), value});
    return *this;
}

SettingsBatch& SettingsBatch::SetBool(std::string_view key, bool value) {
    _writes.push_back({Kind::Bool, std::string(key), int64_t{value ? 1 : 0}});
    return *this;
}

SettingsBatch& SettingsBatch::DeleteKey(std::string_view key) {
    // The 0 only fills the value; applying a batch picks deletion by the kind.
    _writes.push_back({Kind::Delete, std::string(key), int64_t{0}});
    return *this;
}

SettingsBatch& SettingsBatch::OnStored(std::function<void(bool stored)> handler) {
    _onStored.push_back(std::move(handler));
    return *this;
}

void SettingsBatch::ReportStored(bool stored) const {
    for (const auto& handler : _onStored) {
        handler(stored);
    }
}

}  // namespace Engine
