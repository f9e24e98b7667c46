#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/events/Event.h"
#include "engine/json/Json.h"
#include "foundation/consent/TrackingConsentStatus.h"
#include "foundation/facebook/IAppEventsSdk.h"
#include "foundation/log/BrixLog.h"

namespace BrixelFacebook {

// The bridge to the app-events SDK: initialises it, enables advertiser tracking as
// the tracking consent allows, activates the app and sends app events. Reports made
// before activation are held back and sent, in order, once the app is activated.
class BrixFacebookController {
public:
    static Engine::Event<> Activated;

    // Once, after the first scene has loaded (and after the tracking-consent source
    // has been installed).
    static void Initialize();
    // parameters: a JSON object of named values, or null for none.
    static void Report(std::string eventName, std::optional<float> valueToSum,
                       Engine::Json parameters);
    // "FB_FirstLevelCompleted", once per installation.
    static void ReportFirstLevelCompleted();
    static void DoAfterActivated(std::function<void()> action);

    // The SDK in use; the JSON-lines SDK unless another was installed. nullptr and
    // the static-state reset go back to the default.
    static void SetSdk(std::unique_ptr<IAppEventsSdk> sdk);

private:
    friend struct BrixFacebookControllerReset;

    static IAppEventsSdk& Sdk();
    static void InitCallback();
    static void OnVisibilityChanged(bool isGameShown);
    static void OnInitialize();
    static void OnAuthorizationStatusChanged(BrixelUtils::TrackingConsentStatus status);
    static void ActivateApp();

    static bool _firstLevelCompleted();
    static void SetFirstLevelCompleted(bool value);

    static constexpr const char* _firstLevelCompletedKey = "facebookFirstLevelCompleted";
    static bool _isActivated;
    static bool _isFirstSession;
    static constexpr const char* _isFirstSessionKey = "gmFbIsFirstTime";
    static BrixelLog::BrixLog _log;
    static std::unique_ptr<IAppEventsSdk> _sdk;
};

}  // namespace BrixelFacebook
