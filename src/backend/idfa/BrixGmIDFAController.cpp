#include "backend/idfa/BrixGmIDFAController.h"

#include "backend/idfa/BrixGmIDFATrackingConsent.h"
#include "engine/core/StaticState.h"
#include "engine/settings/Settings.h"

namespace BrixelGM {

using Engine::Settings;
using RemoteSettings::RemoteBool;
using RemoteSettings::RemoteInt;

Engine::Event<BrixGmIDFAController::Status> BrixGmIDFAController::AuthorizationStatusChanged;
Engine::Event<bool, bool> BrixGmIDFAController::IDFACustomUiAuthorizationInitiated;
Engine::Event<bool, bool, int> BrixGmIDFAController::IDFANativeUiAuthorizationInitiated;
std::unique_ptr<RemoteInt> BrixGmIDFAController::_idfaAuthorizationInterval;
std::unique_ptr<RemoteInt> BrixGmIDFAController::_idfaAuthorizationInitialThreshold;
std::unique_ptr<RemoteBool> BrixGmIDFAController::_idfaAuthorizationEnabled;
std::unique_ptr<RemoteBool> BrixGmIDFAController::_idfaAuthorizationWithCustomUi;
BrixGmIDFAController::Status BrixGmIDFAController::IDFAAuthorizationStatus = Status::NotNecessary;
BrixelLog::BrixLog BrixGmIDFAController::_log("BrixGmIDFAController",
                                              BrixelLog::DebugLevels::Debug);
std::function<void()> BrixGmIDFAController::_callback;

// Restores the in-memory state only; the flags and the try count in Settings survive. Clearing
// AuthorizationStatusChanged also drops the forwarding handler that Initialize added through
// Install, so Initialize has to run again before status changes are passed on.
struct BrixGmIDFAControllerReset {
    static void Reset() {
        BrixGmIDFAController::AuthorizationStatusChanged.Clear();
        BrixGmIDFAController::IDFACustomUiAuthorizationInitiated.Clear();
        BrixGmIDFAController::IDFANativeUiAuthorizationInitiated.Clear();
        BrixGmIDFAController::_idfaAuthorizationInterval.reset();
        BrixGmIDFAController::_idfaAuthorizationInitialThreshold.reset();
        BrixGmIDFAController::_idfaAuthorizationEnabled.reset();
        BrixGmIDFAController::_idfaAuthorizationWithCustomUi.reset();
        BrixGmIDFAController::IDFAAuthorizationStatus = BrixGmIDFAController::Status::NotNecessary;
        BrixGmIDFAController::_callback = nullptr;
    }
};

namespace {
const bool kBrixGmIDFAControllerReset =
    Engine::StaticState::RegisterReset([] { BrixGmIDFAControllerReset::Reset(); });
}  // namespace

// A missing key reads as 0 and so as false; a stored value other than 1 is false too.
bool BrixGmIDFAController::IDFAAuthorizationRequested() {
    return Settings::GetInt(_idfaAuthorizationRequestedKey, 0) == 1;
}
void BrixGmIDFAController::SetIDFAAuthorizationRequested(bool value) {
    Settings::SetInt(_idfaAuthorizationRequestedKey, value ? 1 : 0);
}
bool BrixGmIDFAController::IDFAAuthorizationInGameInitialShown() {
    return Settings::GetInt(_idfaAuthorizationInGameInitialShownKey, 0) == 1;
}
void BrixGmIDFAController::SetIDFAAuthorizationInGameInitialShown(bool value) {
    Settings::SetInt(_idfaAuthorizationInGameInitialShownKey, value ? 1 : 0);
}
int BrixGmIDFAController::IDFAAuthorizationTotalTryCount() {
    return Settings::GetInt(_idfaAuthorizationTotalTryCountKey, 0);
}
void BrixGmIDFAController::SetIDFAAuthorizationTotalTryCount(int value) {
    Settings::SetInt(_idfaAuthorizationTotalTryCountKey, value);
}

void BrixGmIDFAController::Initialize() {
    _idfaAuthorizationInterval = std::make_unique<RemoteInt>("idfaAuthorizationInterval", 3);
    _idfaAuthorizationInitialThreshold =
        std::make_unique<RemoteInt>("idfaAuthorizationInitialThreshold", 1);
    _idfaAuthorizationEnabled = std::make_unique<RemoteBool>("idfaAuthorizationEnabled", true);
    _idfaAuthorizationWithCustomUi =
        std::make_unique<RemoteBool>("idfaAuthorizationWithCustomUi", false);
    BrixGmIDFATrackingConsent::Install();
}

// A callback still waiting from an earlier attempt is replaced. This one runs before the method
// returns, and an empty one is skipped.
void BrixGmIDFAController::TryToInitiateAuthorization(bool /*overrideInterval*/, bool /*atStart*/,
                                                      std::function<void()> callback) {
    _callback = std::move(callback);
    // No platform of this build asks for consent, so the attempt is over at once.
    IsAuthorizationNeeded();
    ExecuteCallback();
}

// With the custom UI on, listeners get the two flags and no request is made here. Before
// Initialize the pointer is null, which counts as the custom UI being off.
void BrixGmIDFAController::TriggerRequestAuthorization(bool atStart, bool isInitial) {
    if (_idfaAuthorizationWithCustomUi && *_idfaAuthorizationWithCustomUi) {
        IDFACustomUiAuthorizationInitiated.Invoke(atStart, isInitial);
        return;
    }
    RequestAuthorization(atStart, isInitial);
}

// Goes through once per stored flag: the first call saves it and later calls return early, even
// after a restart. A missing remote setting counts as enabled.
void BrixGmIDFAController::RequestAuthorization(bool /*atStart*/, bool /*isInitial*/) {
    bool enabled = !_idfaAuthorizationEnabled || *_idfaAuthorizationEnabled;
    if (!enabled || IDFAAuthorizationRequested()) {
        return;
    }
    SetIDFAAuthorizationRequested(true);
    IsAuthorizationNeeded();  // the platform request: nothing to ask here
}

// The member is emptied before the call, so a callback that starts another attempt can store its
// own continuation without losing it when this one returns.
void BrixGmIDFAController::ExecuteCallback() {
    if (auto callback = std::exchange(_callback, nullptr)) {
        callback();
    }
}

bool BrixGmIDFAController::IsAuthorizationNeeded() {
    _log.Debug("Request Authorization is ONLY avaliable in iOS");
    return false;
}

}  // namespace BrixelGM
