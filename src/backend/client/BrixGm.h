#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "backend/config/BrixGmConfig.h"
#include "backend/models/BrixGmGameSettings.h"
#include "backend/models/InitializationStatus.h"
#include "engine/clock/DateTime.h"
#include "engine/events/Event.h"
#include "engine/json/Json.h"
#include "engine/routines/CustomWait.h"
#include "engine/routines/Routine.h"
#include "engine/web/WebForm.h"
#include "foundation/log/BrixLog.h"

namespace BrixelGM {

namespace RemoteSettings {
class BrixRemoteSettingsProvider;
}
class BrixGmReporting;
class BrixGmLiveTune;
class BrixGmPlayerProgress;

// The backend client's static facade: the identity, the player id the backend
// assigns, the initialization status, the game settings, the server clock and
// the four subsystems. It runs the start-up handshake, retried every 10 real
// seconds until it succeeds. One instance is constructed, for its side effects.
class BrixGm {
public:
    using InitializedHandler =
        std::function<void(const Engine::Json&, Models::BrixGmGameSettings&)>;

    static constexpr double _clientApiVersion = 1.2;
    static constexpr int RetryIntervalInSeconds = 10;
    static constexpr const char* GameSettingsKey = "gameSettings";
    static constexpr const char* ServerTimeKey = "serverTime";

    static Engine::Event<const Engine::Json&, Models::BrixGmGameSettings&> Initialized;
    static Engine::Event<Models::InitializationStatus> StatusChanged;
    static std::unique_ptr<BrixGmReporting> Reporting;
    static std::unique_ptr<BrixGmLiveTune> LiveTune;
    static std::unique_ptr<BrixGmPlayerProgress> PlayerProgress;
    static int64_t PlayerId;
    static Models::BrixGmGameSettings GameSettings;
    // Base URL of the tracker endpoint; every endpoint URL is formed from it.
    static std::string BrixGmTrackerUrl;
    static int SimulatePlatform;
    static BrixelLog::BrixLog Log;

    explicit BrixGm(Models::BrixGmGameSettings gameSettings);
    ~BrixGm();

    static void Initialize(std::shared_ptr<BrixGmConfig> config);
    static const std::shared_ptr<BrixGmConfig>& Config() { return _config; }
    // A new form holding the common envelope of every request.
    static Engine::WebForm CreateRequest();

    static bool IsInitialized() { return PlayerId != 0; }
    static Models::InitializationStatus Status() { return _status; }
    // Why the last handshake attempt failed, in a few words ("connection refused", the
    // server's error text, "HTTP 503"); empty before any failure. Hosts show it.
    static const std::string& LastFailureReason() { return _lastFailureReason; }
    static Engine::DateTime ServerTime() { return _serverTime; }
    static Engine::DateTime ServerTimeNow();
    static const Engine::Json& Parameters() { return _parameters; }
    // Created on first use (the first remote variable creates it).
    static RemoteSettings::BrixRemoteSettingsProvider& RemoteSettings();
    // The same provider, for holders that must notice when it is gone.
    static std::weak_ptr<RemoteSettings::BrixRemoteSettingsProvider> RemoteSettingsHandle();

    static void DoAfterInitialized(InitializedHandler action);
    static void DoAfterInitialized(std::function<void()> action);

    static void OpenStorePage();

    // Waits until the predicate holds or the timeout, counted down by game-time
    // frame steps, has run out.
    class WaitUntilWithTimeout : public Engine::CustomWait {
    public:
        WaitUntilWithTimeout(std::function<bool()> predicate, float timeout)
            : _predicate(std::move(predicate)), _timeout(timeout) {}
        bool KeepWaiting() override { return !WaitForDoneProcess(); }

    private:
        bool WaitForDoneProcess();
        std::function<bool()> _predicate;
        float _timeout;
    };

private:
    friend struct BrixGmReset;

    static void SetStatus(Models::InitializationStatus status);
    static void SetServerTime(const Engine::DateTime& value);
    static Engine::Routine InitializeRoutine();
    static void OnInitializationFailed(std::string reason);
    // Applies a successful answer; false when it lacks what the backend must send.
    static bool ApplyInitializationResponse(Engine::Json response, bool advertiserIdSent);

    static std::shared_ptr<BrixGmConfig> _config;
    static Models::InitializationStatus _status;
    static bool _failedOnce;
    static std::string _lastFailureReason;
    static Engine::Json _parameters;
    static double _serverClientTimeDiff;
    static Engine::DateTime _serverTime;
    static std::shared_ptr<RemoteSettings::BrixRemoteSettingsProvider> _remoteSettings;
};

}  // namespace BrixelGM
