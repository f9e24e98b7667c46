#pragma once

#include "navigation/models/OverlayParams.h"

namespace BrixelNavigation::Models {

// The request for the common loading overlay.
class LoadingOverlayParams : public OverlayParams {
public:
    explicit LoadingOverlayParams(bool animationEnabled);
};

}  // namespace BrixelNavigation::Models
