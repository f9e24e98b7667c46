#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/clock/DateTime.h"
#include "engine/events/Event.h"
#include "foundation/log/BrixLog.h"

namespace BrixelGM {

// The per-launch identity of the game and the device on the backend, with the
// small persistent facts kept in the settings store under "gm" keys. Booleans
// are stored as 0/1 and read true only for 1.
class BrixGmConfig {
public:
    static constexpr const char* InitialLaunchTimeKey = "gmInitialLaunchTime";
    static constexpr const char* IsFirstSessionKey = "gmIsFirstTime";
    static constexpr const char* LastActiveAtKey = "gmLastActiveAt";
    static constexpr const char* IsAttributionUpdatedKey = "gmIsAttributionUpdated";
    static constexpr const char* PushTokenKey = "gmPushToken";
    static constexpr const char* IsPushTokenSentKey = "gmIsPushTokenSent";
    static constexpr const char* DeviceIdKey = "gmDeviceId";
    static constexpr const char* AdvertisingIdUpdatedKey = "gmAdvertisingIdUpdated";
    static constexpr const char* AdvertisingIdKey = "gmAdvertisingId";
    static constexpr const char* UnusableAdvertisingId = "00000000-0000-0000-0000-000000000000";

    // Raised when a usable advertising id has arrived and been stored.
    static Engine::Event<> AdvertisingIdReceived;

    BrixGmConfig(int gameId, std::string secretKey);

    int GameId() const { return _gameId; }
    void SetGameId(int gameId) { _gameId = gameId; }
    const std::string& SecretKey() const { return _secretKey; }
    void SetSecretKey(std::string secretKey) { _secretKey = std::move(secretKey); }
    bool IsAdvertisingIdReceived = false;
    const std::string& DeviceId() const { return _deviceId; }
    void SetDeviceId(std::string deviceId) { _deviceId = std::move(deviceId); }
    std::string DeviceModel;
    std::string DeviceOs;
    std::string Language;
    bool IsFirstSession = false;
    int AbTestId = 0;
    int AbTestGroup = 0;
    BrixelLog::BrixLog Log;

    static Engine::DateTime InitialLaunchTime();
    static void SetInitialLaunchTime(const Engine::DateTime& value);
    static Engine::DateTime LastActiveAt();
    static void SetLastActiveAt(const Engine::DateTime& value);
    static bool IsAttributionUpdated();
    static void SetIsAttributionUpdated(bool value);
    static std::optional<std::string> PushToken();
    static void SetPushToken(const std::optional<std::string>& value);
    static bool IsPushTokenSent();
    static void SetIsPushTokenSent(bool value);
    static std::string SavedDeviceId();
    static void SetSavedDeviceId(const std::string& value);
    static bool IsAdvertisingIdUpdated();
    static void SetIsAdvertisingIdUpdated(bool value);
    static std::optional<std::string> AdvertisingId();
    static void SetAdvertisingId(const std::optional<std::string>& value);

    // 1 on iOS, 2 on Android, otherwise BrixGm::SimulatePlatform.
    int PlatformId() const;
    uint8_t Environment() const { return 3; }
    // The application version read as an invariant decimal number (1.10 reads 1.1).
    float ClientVersion() const;
    // Whole days since the first launch.
    int UserAge() const;

    void GetAdvertisingId();
    void OnAdvertisingIdReceived(const std::string& advertisingId, bool trackingEnabled,
                                 const std::string& error);
    static std::string GetNonEmptyRefSource() { return "NotIntegrated"; }

private:
    int _gameId;
    std::string _secretKey;
    std::string _deviceId;
};

}  // namespace BrixelGM
