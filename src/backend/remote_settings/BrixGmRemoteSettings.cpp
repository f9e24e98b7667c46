/*
 * Holds the backend's settings as one JSON object in a static member and answers typed lookups
 * from it. The constructor subscribes to two backend events: a handshake brings fresh settings, a
 * failed or offline status brings the stored ones. Both paths end in SetRemoteSettingsReceived,
 * whose flag opens the lookups; while it is false, getters log an error and fall back to defaults.
 */
#include "backend/remote_settings/BrixGmRemoteSettings.h"

#include "backend/client/BrixGm.h"
#include "engine/core/StaticState.h"
#include "engine/json/JsonParse.h"
#include "engine/settings/Settings.h"

namespace BrixelGM::RemoteSettings {

using Models::InitializationStatus;

// Must stay an object: operator[] with a key throws on an array or a scalar.
Engine::Json BrixGmRemoteSettings::_settings = Engine::Json::object();

namespace {
const bool kBrixGmRemoteSettingsReset = Engine::StaticState::RegisterReset(
    [] { BrixGmRemoteSettings::_settings = Engine::Json::object(); });
}  // namespace

BrixGmRemoteSettings::BrixGmRemoteSettings() {
    BrixGm::Initialized.Add({this, &BrixGmRemoteSettings::JexGmOnInitialized});
    BrixGm::StatusChanged.Add({this, &BrixGmRemoteSettings::JexGmOnStatusChanged});
}

BrixGmRemoteSettings::~BrixGmRemoteSettings() {
    // Both events hold a pointer to this object, so the handlers have to go before it is
    // destroyed.
    Unsubscribe();
}

void BrixGmRemoteSettings::Unsubscribe() {
    BrixGm::Initialized.Remove({this, &BrixGmRemoteSettings::JexGmOnInitialized});
    BrixGm::StatusChanged.Remove({this, &BrixGmRemoteSettings::JexGmOnStatusChanged});
}

bool BrixGmRemoteSettings::ApplySettingsText(const std::string& json) {
    // Nesting past the limit is malformed, so no lookup can be made to recurse without bound.
    Engine::Json parsed = Engine::JsonParse::Outside(json);
    // Read before the move below empties parsed. Text such as [1] is readable yet not an object,
    // so it yields true with empty settings.
    const bool readable = !parsed.is_discarded();
    _settings = parsed.is_object() ? std::move(parsed) : Engine::Json::object();
    return readable;
}

void BrixGmRemoteSettings::JexGmOnInitialized(const Engine::Json& parameters,
                                              Models::BrixGmGameSettings& /*gameSettings*/) {
    // One handshake settles the matter: a later status change must not put stored settings over
    // fresh ones.
    Unsubscribe();
    if (!parameters.contains(_remoteSettingsKey)) {
        Log.Debug("Server did NOT return any RemoteSettings");
        // The game waits on these settings: go on with the stored ones, as offline.
        InitializeInOfflineMode();
        return;
    }
    std::string json = Engine::JsonText::ToText(parameters[_remoteSettingsKey]);
    if (ApplySettingsText(json)) {
        Engine::Settings::SetString(_remoteSettingsKey, json);
    } else {
        // Kept off the device: the settings stored from an earlier launch stay for offline ones.
        Log.Error("Server returned MALFORMED RemoteSettings");
    }
    // Also true after malformed text: lookups then run on an empty object and give defaults.
    SetRemoteSettingsReceived(true);
}

void BrixGmRemoteSettings::JexGmOnStatusChanged(InitializationStatus status) {
    if (status != InitializationStatus::WaitingToConnectInternet &&
        status != InitializationStatus::Failed) {
        return;
    }
    // Initialized stays subscribed, so a handshake that succeeds later still replaces the stored
    // settings.
    BrixGm::StatusChanged.Remove({this, &BrixGmRemoteSettings::JexGmOnStatusChanged});
    InitializeInOfflineMode();
}

void BrixGmRemoteSettings::InitializeInOfflineMode() {
    bool available = Engine::Settings::HasKey(_remoteSettingsKey);
    if (available && !ApplySettingsText(Engine::Settings::GetString(_remoteSettingsKey))) {
        Log.Error("Stored RemoteSettings are MALFORMED");
    }
    // With nothing stored this passes false and lookups stay closed; malformed stored text still
    // passes true, with empty settings.
    SetRemoteSettingsReceived(available);
}

std::optional<std::string> BrixGmRemoteSettings::EntryText(const std::string& key) {
    if (!IsRemoteSettingsReceived) {
        Log.Error("JexRemoteSettings did NOT received!");
        return std::nullopt;
    }
    auto it = _settings.find(key);
    // A null entry counts as missing here, while HasKey reports true for it.
    if (it == _settings.end() || it->is_null()) {
        return std::nullopt;
    }
    return Engine::JsonText::ToText(*it);
}

bool BrixGmRemoteSettings::HasKey(const std::string& key) {
    if (!IsRemoteSettingsReceived) {
        Log.Error("JexRemoteSettings did NOT received!");
        return false;
    }
    return _settings.contains(key);
}

int BrixGmRemoteSettings::GetInt(const std::string& key, int defaultValue) {
    auto text = EntryText(key);
    // The default covers a missing entry, not a bad one: with a default of 5, no entry gives 5 but
    // the text abc gives 0.
    return text ? Engine::Culture::Current().ParseInt(*text).value_or(0) : defaultValue;
}

float BrixGmRemoteSettings::GetFloat(const std::string& key, float defaultValue) {
    auto text = EntryText(key);
    return text ? Engine::Culture::Current().ParseFloat(*text).value_or(0.0f) : defaultValue;
}

bool BrixGmRemoteSettings::GetBool(const std::string& key, bool defaultValue) {
    auto text = EntryText(key);
    return text ? Engine::Culture::ParseBool(*text).value_or(false) : defaultValue;
}

std::string BrixGmRemoteSettings::GetString(const std::string& key,
                                            const std::string& defaultValue) {
    return EntryText(key).value_or(defaultValue);
}

Engine::Json BrixGmRemoteSettings::GetObject(const std::string& key,
                                             const Engine::Json& defaultValue) {
    Engine::Json result = defaultValue.is_object() ? defaultValue : Engine::Json::object();
    if (!EntryText(key)) {
        return result;
    }
    // EntryText has found the key; without that check operator[] would insert a null entry for it.
    const Engine::Json& entry = _settings[key];
    return entry.is_object() ? entry : result;
}

std::optional<Engine::Json> BrixGmRemoteSettings::GetArrayEntry(const std::string& key) {
    if (!EntryText(key)) {
        return std::nullopt;
    }
    const Engine::Json& entry = _settings[key];
    if (!entry.is_array()) {
        Log.Error("Incoming object is NOT list!!!!");
        return std::nullopt;
    }
    return entry;
}

}  // namespace BrixelGM::RemoteSettings
