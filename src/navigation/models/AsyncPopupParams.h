#pragma once

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "navigation/models/PopupParams.h"

namespace BrixelNavigation::Models {

// The request for a popup that prepares its content before it shows.
class AsyncPopupParams : public PopupParams {
public:
    // Takes the view's object and the action that ends the animation.
    using OpeningAnimation = std::function<void(Engine::GameObject&, std::function<void()>)>;

    // An empty overlay content type keeps "LoadingOverlay". The opening
    // animation is accepted for the callers' sake and not used.
    AsyncPopupParams(std::string contentType, int waitTimeInSeconds, bool showLoadingOverlay,
                     const std::string& loadingOverlayContentType,
                     Models::NavigationType navigationType,
                     const OpeningAnimation& customOpeningAnimation, bool forceShow);
    // Takes only the content type, the force-show flag and the navigation type of
    // `popupParams`: no callbacks, no sorting order. Shows the loading overlay.
    AsyncPopupParams(const PopupParams& popupParams, int waitTimeInSeconds);

    // How long the content may take to load; -1 for no limit.
    int WaitTimeInSeconds;
    bool ShowLoadingOverlay;
    std::string LoadingOverlayContentType;
};

}  // namespace BrixelNavigation::Models
