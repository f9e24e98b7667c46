#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "engine/json/Json.h"

namespace BrixelFacebook {

// The part of an app-events analytics SDK that the bridge uses.
class IAppEventsSdk {
public:
    using InitCompleteCallback = std::function<void()>;
    // Told whether the game is shown (false while the SDK's own screens cover it).
    using VisibilityCallback = std::function<void(bool isGameShown)>;

    virtual ~IAppEventsSdk() = default;

    virtual bool IsInitialized() const = 0;
    // Calls onInitComplete once initialisation is over, successful or not.
    virtual void Init(InitCompleteCallback onInitComplete,
                      VisibilityCallback onVisibilityChanged) = 0;
    virtual void SetAdvertiserTrackingEnabled(bool enabled) = 0;
    virtual void ActivateApp() = 0;
    // parameters: a JSON object of named values, or null for none.
    virtual void LogAppEvent(std::string_view eventName, std::optional<float> valueToSum,
                             const Engine::Json& parameters) = 0;
};

}  // namespace BrixelFacebook
