/*
 * Brings the SDK up in stages: Initialize starts it or finds it running, OnInitialize settles the
 * tracking setting, and ActivateApp opens the way for events. When the user's answer is still
 * outstanding, the last stage waits for StatusChanged. _isActivated decides whether an action runs
 * at once or joins the Activated event, so a report may come at any stage.
 */
#include "foundation/facebook/BrixFacebookController.h"

#include <nlohmann/json.hpp>

#include "engine/core/StaticState.h"
#include "engine/loop/Time.h"
#include "engine/settings/Settings.h"
#include "foundation/consent/TrackingConsent.h"
#include "foundation/facebook/JsonLinesAppEventsSdk.h"

namespace BrixelFacebook {

using BrixelUtils::TrackingConsent;
using BrixelUtils::TrackingConsentStatus;
using Engine::Settings;

Engine::Event<> BrixFacebookController::Activated;
bool BrixFacebookController::_isActivated = false;
bool BrixFacebookController::_isFirstSession = false;
BrixelLog::BrixLog BrixFacebookController::_log("BrixFacebookController",
                                                BrixelLog::DebugLevels::Debug);
std::unique_ptr<IAppEventsSdk> BrixFacebookController::_sdk;

// A named type, because the header can befriend it and so give the reset access to the private
// statics.
struct BrixFacebookControllerReset {
    static void Reset() {
        BrixFacebookController::Activated.Clear();
        BrixFacebookController::_isActivated = false;
        BrixFacebookController::_isFirstSession = false;
        BrixFacebookController::_sdk.reset();
    }
};

namespace {
const bool kBrixFacebookControllerReset =
    Engine::StaticState::RegisterReset([] { BrixFacebookControllerReset::Reset(); });

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}
}  // namespace

bool BrixFacebookController::_firstLevelCompleted() {
    return Settings::GetInt(_firstLevelCompletedKey, 0) == 1;
}
void BrixFacebookController::SetFirstLevelCompleted(bool value) {
    Settings::SetInt(_firstLevelCompletedKey, value ? 1 : 0);
}

void BrixFacebookController::SetSdk(std::unique_ptr<IAppEventsSdk> sdk) {
    _sdk = std::move(sdk);
}

IAppEventsSdk& BrixFacebookController::Sdk() {
    if (!_sdk) {
        _sdk = std::make_unique<JsonLinesAppEventsSdk>();
    }
    return *_sdk;
}

void BrixFacebookController::Initialize() {
    // The key's presence marks a later session, not its value: the first run finds none and stores
    // 0, the next finds it and sends no FB_FirstOpen.
    _isFirstSession = !Settings::HasKey(_isFirstSessionKey);
    if (_isFirstSession) {
        Settings::SetInt(_isFirstSessionKey, 0);
        Report("FB_FirstOpen", std::nullopt, Engine::Json());
    }

    // An SDK that is already up gets no Init call, so the callback's work is done directly.
    if (Sdk().IsInitialized()) {
        OnInitialize();
        _log.Debug("Facebook SDK is already INITIALIZED!", "Initialize");
        return;
    }
    Sdk().Init(&InitCallback, &OnVisibilityChanged);
    _log.Debug("Initializing Facebook SDK", "Initialize");
}

void BrixFacebookController::InitCallback() {
    // The callback carries no result, so the SDK is asked. On failure the app is not activated and
    // queued actions stay queued.
    bool initialized = Sdk().IsInitialized();
    _log.Debug(std::string("Facebook initialize result: ") + TrueFalse(initialized));
    if (initialized) {
        OnInitialize();
    } else {
        _log.Error("Failed to Initialize the Facebook SDK");
    }
}

void BrixFacebookController::OnVisibilityChanged(bool isGameShown) {
    // The game stands still while the SDK's own screens cover it.
    Engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

void BrixFacebookController::OnInitialize() {
    auto& consent = TrackingConsent::Source();
    if (consent.IsAuthorizationNeeded()) {
        TrackingConsentStatus status = consent.Status();
        if (status == TrackingConsentStatus::NotDetermined) {
            _log.Debug("Wait for authorization!");
            // Activation is left to the handler, which AddOnce lets run for one answer only.
            TrackingConsent::StatusChanged.AddOnce(&OnAuthorizationStatusChanged);
            return;
        }
        // Restricted and Denied both turn tracking off, yet the app is still activated below.
        bool authorized = status == TrackingConsentStatus::Authorized;
        _log.Debug(std::string("AdvertiserTrackingEnabled: ") + TrueFalse(authorized));
        Sdk().SetAdvertiserTrackingEnabled(authorized);
    } else {
        Sdk().SetAdvertiserTrackingEnabled(true);
    }
    ActivateApp();
}

void BrixFacebookController::OnAuthorizationStatusChanged(TrackingConsentStatus status) {
    bool authorized = status == TrackingConsentStatus::Authorized;
    _log.Debug(std::string("FacebookAdvertiserTrackingEnabled: ") + TrueFalse(authorized));
    Sdk().SetAdvertiserTrackingEnabled(authorized);
    ActivateApp();
}

void BrixFacebookController::ActivateApp() {
    Sdk().ActivateApp();
    _log.Info("Facebook activated");
    // Set before the event, so an action that reports in its turn runs at once instead of joining
    // an event already being raised. The SDK is activated earlier still, as queued actions log to
    // it.
    _isActivated = true;
    Activated.Invoke();
}

void BrixFacebookController::Report(std::string eventName, std::optional<float> valueToSum,
                                    Engine::Json parameters) {
    // Everything is captured by value, because the action may run long after the caller's
    // arguments are gone.
    DoAfterActivated(
        [eventName = std::move(eventName), valueToSum, parameters = std::move(parameters)] {
            _log.Debug(eventName + " logged", "Report");
            Sdk().LogAppEvent(eventName, valueToSum, parameters);
        });
}

void BrixFacebookController::ReportFirstLevelCompleted() {
    if (_firstLevelCompleted()) {
        return;
    }
    // Stored before reporting, so a further call finds 1 and returns even while the event is still
    // queued.
    SetFirstLevelCompleted(true);
    Report("FB_FirstLevelCompleted", std::nullopt, Engine::Json());
}

void BrixFacebookController::DoAfterActivated(std::function<void()> action) {
    if (_isActivated) {
        action();
        return;
    }
    Activated.AddOnce(std::move(action));
}

}  // namespace BrixelFacebook
