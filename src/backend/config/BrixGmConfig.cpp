#include "backend/config/BrixGmConfig.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "backend/client/BrixGm.h"
#include "engine/clock/UtcClock.h"
#include "engine/core/StaticState.h"
#include "engine/platform/Platform.h"
#include "engine/settings/Settings.h"
#include "foundation/utils/DeviceUtility.h"

namespace BrixelGM {

using Engine::DateTime;
using Engine::Settings;

Engine::Event<> BrixGmConfig::AdvertisingIdReceived;

namespace {

const bool kBrixGmConfigReset =
    Engine::StaticState::RegisterReset([] { BrixGmConfig::AdvertisingIdReceived.Clear(); });

bool ReadFlag(const char* key) {
    return Settings::GetInt(key, 0) == 1;
}
void WriteFlag(const char* key, bool value) {
    Settings::SetInt(key, value ? 1 : 0);
}

// An absent key gives an empty optional, which keeps "never stored" distinct from a stored empty
// string.
std::optional<std::string> ReadText(const char* key) {
    if (!Settings::HasKey(key)) {
        return std::nullopt;
    }
    return Settings::GetString(key);
}

void WriteText(const char* key, const std::optional<std::string>& value) {
    if (value.has_value()) {
        Settings::SetString(key, *value);
    } else {
        // Storing an empty optional removes the key, so ReadText gives back an empty optional as
        // well.
        Settings::DeleteKey(key);
    }
}

// Dates are kept as the en-GB long date (day only) and read back with invariant rules.
DateTime ReadDate(const char* key) {
    // A missing or unreadable date falls back to the present moment, so a caller gets a usable
    // date but cannot tell that nothing was stored.
    if (Settings::HasKey(key)) {
        if (auto date = DateTime::Parse(Settings::GetString(key))) {
            return *date;
        }
    }
    return Engine::UtcClock::Now();
}

void WriteDate(const char* key, const DateTime& value) {
    Settings::SetString(key, value.ToLongDateString());
}

}  // namespace

BrixGmConfig::BrixGmConfig(int gameId, std::string secretKey)
    : Log("BrixGmConfig", BrixelLog::DebugLevels::Debug),
      _gameId(gameId),
      _secretKey(std::move(secretKey)) {
    // The saved id wins over the device's own, so the player keeps one identity across launches
    // even if the device later reports another id.
    _deviceId = SavedDeviceId();
    if (_deviceId.empty()) {
        _deviceId = BrixelUtils::DeviceUtility::GetDeviceUniqueId();
        SetSavedDeviceId(_deviceId);
    }
    Language = std::string(Engine::ToString(Engine::Platform::Current().Language()));
    DeviceModel = BrixelUtils::DeviceUtility::GetDeviceModel();
    DeviceOs = BrixelUtils::DeviceUtility::GetDeviceOs();
    // Only the presence of the key counts, not its value: the first launch writes 0, and each
    // later launch finds the key and is not a first session.
    if (Settings::HasKey(IsFirstSessionKey)) {
        IsFirstSession = false;
    } else {
        IsFirstSession = true;
        Settings::SetInt(IsFirstSessionKey, 0);
        // Written only in the first session, because a later write would restart the count in
        // UserAge.
        SetInitialLaunchTime(Engine::UtcClock::Now());
    }
    // Comes last so that the other fields are already filled in if the platform answers at once.
    GetAdvertisingId();
}

DateTime BrixGmConfig::InitialLaunchTime() {
    return ReadDate(InitialLaunchTimeKey);
}
void BrixGmConfig::SetInitialLaunchTime(const DateTime& value) {
    // The day is taken in UTC to match the clock that UserAge subtracts it from.
    WriteDate(InitialLaunchTimeKey, value.ToUtc());
}
DateTime BrixGmConfig::LastActiveAt() {
    return ReadDate(LastActiveAtKey);
}
void BrixGmConfig::SetLastActiveAt(const DateTime& value) {
    WriteDate(LastActiveAtKey, value);
}
bool BrixGmConfig::IsAttributionUpdated() {
    return ReadFlag(IsAttributionUpdatedKey);
}
void BrixGmConfig::SetIsAttributionUpdated(bool value) {
    WriteFlag(IsAttributionUpdatedKey, value);
}
std::optional<std::string> BrixGmConfig::PushToken() {
    return ReadText(PushTokenKey);
}
void BrixGmConfig::SetPushToken(const std::optional<std::string>& value) {
    WriteText(PushTokenKey, value);
}
bool BrixGmConfig::IsPushTokenSent() {
    return ReadFlag(IsPushTokenSentKey);
}
void BrixGmConfig::SetIsPushTokenSent(bool value) {
    WriteFlag(IsPushTokenSentKey, value);
}
std::string BrixGmConfig::SavedDeviceId() {
    return Settings::GetString(DeviceIdKey, "");
}
void BrixGmConfig::SetSavedDeviceId(const std::string& value) {
    Settings::SetString(DeviceIdKey, value);
}
bool BrixGmConfig::IsAdvertisingIdUpdated() {
    return ReadFlag(AdvertisingIdUpdatedKey);
}
void BrixGmConfig::SetIsAdvertisingIdUpdated(bool value) {
    WriteFlag(AdvertisingIdUpdatedKey, value);
}
std::optional<std::string> BrixGmConfig::AdvertisingId() {
    return ReadText(AdvertisingIdKey);
}
void BrixGmConfig::SetAdvertisingId(const std::optional<std::string>& value) {
    WriteText(AdvertisingIdKey, value);
}

int BrixGmConfig::PlatformId() const {
    switch (Engine::Platform::Current().Kind()) {
        case Engine::RuntimePlatform::IPhone:
            return 1;
        case Engine::RuntimePlatform::Android:
            return 2;
        default:
            return BrixGm::SimulatePlatform;
    }
}

float BrixGmConfig::ClientVersion() const {
    std::string version = Engine::Platform::Current().ApplicationVersion();
    float value = 0.0f;
    // from_chars ignores the locale, so the decimal separator is a point on every device. It stops
    // at the first character it cannot use, hence the check on end: "1.2.3" reads 1.2, leaves ".3"
    // and is rejected.
    auto [end, error] = std::from_chars(version.data(), version.data() + version.size(), value);
    if (error != std::errc() || end != version.data() + version.size()) {
        // The version is a build setting that must be a decimal number.
        Log.Error("Application version is NOT a decimal number: " + version);
        // Zero lies below any positive minimum, so an unreadable version makes IsUpdateRequired
        // report true once such a minimum is set.
        return 0.0f;
    }
    return value;
}

// The stored date has no time of day, so days count from midnight UTC of the first launch: started
// at 23:00, the age is already 1 at 01:00 the next night. With no stored date both times are
// practically now, and truncation towards zero gives 0.
int BrixGmConfig::UserAge() const {
    return static_cast<int>(std::trunc(Engine::UtcClock::Now().DaysSince(InitialLaunchTime())));
}

void BrixGmConfig::GetAdvertisingId() {
    Engine::Platform::Current().RequestAdvertisingIdentifier(
        [this](std::string_view id, bool trackingEnabled, std::string_view error) {
            OnAdvertisingIdReceived(std::string(id), trackingEnabled, std::string(error));
        });
}

void BrixGmConfig::OnAdvertisingIdReceived(const std::string& advertisingId, bool trackingEnabled,
                                           const std::string& /*error*/) {
    Log.Debug(fmt::format("Advertising Id Received. Id: {}, TrackingEnabled: {}", advertisingId,
                          trackingEnabled ? "True" : "False"));
    // Set for an unusable id too: the flag says that the platform has answered, not that there is
    // an id.
    IsAdvertisingIdReceived = true;
    // The all-zero id is shared by many devices and identifies none, so any stored id is removed
    // and the event is not raised.
    if (advertisingId == UnusableAdvertisingId) {
        SetAdvertisingId(std::nullopt);
        return;
    }
    SetAdvertisingId(advertisingId);
    // Raised after the store is updated, so handlers can read the new value through AdvertisingId.
    AdvertisingIdReceived.Invoke();
}

}  // namespace BrixelGM
