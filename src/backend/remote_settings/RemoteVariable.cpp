/*
 * Lets a typed value follow the backend: each variable starts at its default and is overwritten
 * when the provider holds an entry for its key. Every typed constructor ends with Attach, which
 * tries an update at once and then subscribes to later arrivals. TryUpdateValue does the shared
 * checks and notification, and the typed UpdateValue does the lookup.
 */
#include "backend/remote_settings/RemoteVariable.h"

#include "backend/client/BrixGm.h"
#include "backend/remote_settings/BrixRemoteSettingsProvider.h"
#include "engine/json/Culture.h"

namespace BrixelGM::RemoteSettings {

RemoteVariable::RemoteVariable(std::string key) : RemoteKey(std::move(key)) {}

// The provider may be destroyed before the variable, so it is reached through the weak handle.
// With an empty key the handle was never set and nothing is removed.
RemoteVariable::~RemoteVariable() {
    if (auto provider = _provider.lock()) {
        provider->RemoteSettingsReceived.Remove({this, &RemoteVariable::TryUpdateValue});
    }
}

// Must run from the typed constructor, not the base one: it can reach the virtual UpdateValue,
// which does not exist until the typed part is being built.
void RemoteVariable::Attach() {
    if (RemoteKey.empty()) {
        return;
    }
    _provider = BrixGm::RemoteSettingsHandle();
    TryUpdateValue(true);
    Provider().RemoteSettingsReceived.Add({this, &RemoteVariable::TryUpdateValue});
}

BrixRemoteSettingsProvider& RemoteVariable::Provider() const {
    return BrixGm::RemoteSettings();
}

// Relies on the provider's flag, not on the argument. A missing key leaves the current value
// untouched.
void RemoteVariable::TryUpdateValue(bool /*isSuccess*/) {
    BrixRemoteSettingsProvider& provider = Provider();
    if (!provider.IsRemoteSettingsReceived) {
        return;
    }
    if (!provider.HasKey(RemoteKey)) {
        _log.Error("Key: '" + RemoteKey + "' does not exist in JexRemoteSettings.");
        return;
    }
    UpdateValue();
    IsUpdated = true;
    ValueUpdated.Invoke();
}

RemoteInt::RemoteInt(std::string key, int defaultValue)
    : RemoteValue(std::move(key), defaultValue) {
    Attach();
}
std::string RemoteInt::ConvertToString() const {
    return Engine::Culture::Current().FormatInt(_value);
}
void RemoteInt::UpdateValue() {
    // HasKey has already passed, so the variable's own default is not used here.
    _value = Provider().GetInt(RemoteKey, 0);
}

RemoteBool::RemoteBool(std::string key, bool defaultValue)
    : RemoteValue(std::move(key), defaultValue) {
    Attach();
}
std::string RemoteBool::ConvertToString() const {
    return _value ? "True" : "False";
}
void RemoteBool::UpdateValue() {
    _value = Provider().GetBool(RemoteKey, false);
}

RemoteFloat::RemoteFloat(std::string key, float defaultValue)
    : RemoteValue(std::move(key), defaultValue) {
    Attach();
}
std::string RemoteFloat::ConvertToString() const {
    return Engine::Culture::Current().FormatFloat(_value);
}
void RemoteFloat::UpdateValue() {
    _value = Provider().GetFloat(RemoteKey, 0.0f);
}

RemoteString::RemoteString(std::string key, std::string defaultValue)
    : RemoteValue(std::move(key), std::move(defaultValue)) {
    Attach();
}
std::string RemoteString::ConvertToString() const {
    return _value;
}
void RemoteString::UpdateValue() {
    _value = Provider().GetString(RemoteKey, "");
}

}  // namespace BrixelGM::RemoteSettings
