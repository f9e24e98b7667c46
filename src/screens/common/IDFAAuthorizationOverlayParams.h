#pragma once

#include <string>

#include "navigation/models/OverlayParams.h"

namespace Game::BrixelTemplates::UI::Common::Scripts {

// The request for the tracking-consent overlay, with the flags of the
// backend's consent request.
class IDFAAuthorizationOverlayParams : public BrixelNavigation::Models::OverlayParams {
public:
    IDFAAuthorizationOverlayParams(bool openedAtStart, bool isInitial, std::string contentType,
                                   bool ignoreCloseButton, bool showBackgroundImage,
                                   bool animationEnabled)
        : OverlayParams(std::move(contentType), ignoreCloseButton, showBackgroundImage,
                        animationEnabled),
          OpenedAtStart(openedAtStart),
          IsInitial(isInitial) {}

    bool OpenedAtStart;
    bool IsInitial;
};

}  // namespace Game::BrixelTemplates::UI::Common::Scripts
