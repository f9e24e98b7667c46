#pragma once

#include <string>

#include "navigation/models/ContentParams.h"

namespace BrixelNavigation::Models {

// The request for an overlay.
class OverlayParams : public ContentParams {
public:
    OverlayParams(std::string contentType, bool ignoreCloseButton, bool showBackgroundImage,
                  bool animationEnabled)
        : ContentParams(std::move(contentType)),
          IgnoreCloseButton(ignoreCloseButton),
          ShowBackgroundImage(showBackgroundImage),
          AnimationEnabled(animationEnabled) {}

    // Carried for the screens; the navigation does not read them (the backdrop
    // comes up for every overlay).
    bool IgnoreCloseButton;
    bool ShowBackgroundImage;
    // Scale the overlay in and out; false shows and hides it at once.
    bool AnimationEnabled;
};

}  // namespace BrixelNavigation::Models
