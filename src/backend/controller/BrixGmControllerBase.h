#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend/models/GameSettings.h"
#include "backend/remote_settings/RemoteVariable.h"
#include "engine/events/Event.h"
#include "foundation/log/BrixLog.h"
#include "foundation/utils/SingletonBehaviour.h"

namespace BrixelGM {

class BrixGm;

// The scene component that hosts the backend client: it survives scene loads,
// builds the client when it wakes, starts the handshake on its first frame,
// forwards pause, focus and quit, resizes the screen for live tuning's quality
// levels and reports when the backend demands a newer client. It counts as
// initialized once the remote settings are ready (online or offline).
class BrixGmControllerBase : public BrixelUtils::SingletonBehaviour<BrixGmControllerBase> {
public:
    static Engine::Event<> Initialized;
    static Engine::Event<bool> PauseStateChanged;
    static Engine::Event<bool> FocusStateChanged;
    static Engine::Event<> ApplicationQuit;
    static Engine::Event<> UpdateRequired;
    static Engine::Event<int, int> ResolutionChanged;

    BrixGmControllerBase();
    ~BrixGmControllerBase() override;

    static bool IsInitialized() { return _isInitialized; }
    static void SetIsInitialized(bool value);
    static void DoAfterInitialized(std::function<void()> action);

    // Empty while the client is not initialized.
    std::optional<bool> IsUpdateRequired();

    // Filled by whoever builds the scene, from the game's configuration.
    int _gameId = 0;                     // "Brixel GM GameId"
    std::string _secretKey;              // "Brixel GM Secret Key"
    Models::GameSettings _gameSettings;  // "Brixel GM Game Settings"

    std::unique_ptr<RemoteSettings::RemoteBool> IdfaAuthenticationOnInitialize;
    BrixelLog::BrixLog Log;

protected:
    void OnAwake() override;
    void OnDestroy() override;
    void OnFirstFrame() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationQuit() override;
    virtual void OnQualitySettingsApplied(int qualitySetting);

private:
    friend struct BrixGmControllerReset;

    void Initialize();
    void OnReady();

    static bool _isInitialized;
    bool _firstFrame = false;
    std::unique_ptr<BrixGm> _client;
};

}  // namespace BrixelGM
