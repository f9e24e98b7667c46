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
    // Development default: the reference service on this machine. Games set their own.
    static constexpr const char* DefaultTrackerUrl = "http://127.0.0.1:8080";

private:
    // Every piece of the facade's static state lives here, so that a reset replaces all
    // of it at once and a new field cannot be left out of it. Members go in reverse
    // order: the subsystems first, while everything they unsubscribe from still exists.
    struct State {
        Engine::Event<const Engine::Json&, Models::BrixGmGameSettings&> Initialized;
        Engine::Event<Models::InitializationStatus> StatusChanged;
        BrixelLog::BrixLog Log{"BrixGm", BrixelLog::DebugLevels::Debug};
        int64_t PlayerId = 0;
        Models::BrixGmGameSettings GameSettings;
        std::string BrixGmTrackerUrl = DefaultTrackerUrl;
        int SimulatePlatform = 0;
        std::shared_ptr<BrixGmConfig> _config;
        Models::InitializationStatus _status = Models::InitializationStatus::NotStarted;
        bool _failedOnce = false;
        std::string _lastFailureReason;
        // Behind a pointer: this header sees only the declaration of the JSON type.
        std::unique_ptr<Engine::Json> _parameters;
        // Device UTC time minus server time, in ticks.
        int64_t _serverClientTimeDiff = 0;
        Engine::DateTime _serverTime;
        std::shared_ptr<RemoteSettings::BrixRemoteSettingsProvider> _remoteSettings;
        std::unique_ptr<BrixGmReporting> Reporting;
        std::unique_ptr<BrixGmLiveTune> LiveTune;
        std::unique_ptr<BrixGmPlayerProgress> PlayerProgress;

        State();
        ~State();
    };
    static State _state;

public:
    // The state's public fields, by their own names.
    static constexpr auto& Initialized = _state.Initialized;
    static constexpr auto& StatusChanged = _state.StatusChanged;
    static constexpr auto& Reporting = _state.Reporting;
    static constexpr auto& LiveTune = _state.LiveTune;
    static constexpr auto& PlayerProgress = _state.PlayerProgress;
    static constexpr auto& PlayerId = _state.PlayerId;
    static constexpr auto& GameSettings = _state.GameSettings;
    // Base URL of the tracker endpoint; every endpoint URL is formed from it.
    static constexpr auto& BrixGmTrackerUrl = _state.BrixGmTrackerUrl;
    static constexpr auto& SimulatePlatform = _state.SimulatePlatform;
    static constexpr auto& Log = _state.Log;

    // The subsystems it creates go with it, in reverse order, while the rest of the
    // program they unsubscribe from is still there (not in the static destruction at exit).
    explicit BrixGm(Models::BrixGmGameSettings gameSettings);
    ~BrixGm();

    static void Initialize(std::shared_ptr<BrixGmConfig> config);
    static const std::shared_ptr<BrixGmConfig>& Config() { return _state._config; }
    // A new form holding the common envelope of every request.
    static Engine::WebForm CreateRequest();

    static bool IsInitialized() { return PlayerId != 0; }
    static Models::InitializationStatus Status() { return _state._status; }
    // Why the last handshake attempt failed, in a few words ("connection refused", the
    // server's error text, "HTTP 503"); empty before any failure. Hosts show it.
    static const std::string& LastFailureReason() { return _state._lastFailureReason; }
    static Engine::DateTime ServerTime() { return _state._serverTime; }
    static Engine::DateTime ServerTimeNow();
    static const Engine::Json& Parameters() { return *_state._parameters; }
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
    // Starts the state over, as a new launch would; registered with the static-state reset.
    static void ResetState();
    static const bool _resetRegistered;
    static void SetStatus(Models::InitializationStatus status);
    static void SetServerTime(const Engine::DateTime& value);
    static Engine::Routine InitializeRoutine();
    static void OnInitializationFailed(std::string reason);
    // An exception out of the handshake attempt.
    static void OnInitializationThrew(const std::string& what);
    // Applies a successful answer (taking it over); false, leaving it as it was, when it
    // lacks what the backend must send.
    static bool ApplyInitializationResponse(Engine::Json& response, bool advertiserIdSent);
};

}  // namespace BrixelGM
