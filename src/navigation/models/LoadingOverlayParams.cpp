/*
 * Fixes the content type, the close-button flag (false) and the background flag (true), leaving
 * only animation open.
 */
#include "navigation/models/LoadingOverlayParams.h"

#include "navigation/CommonContentTypes.h"

namespace BrixelNavigation::Models {

LoadingOverlayParams::LoadingOverlayParams(bool animationEnabled)
    : OverlayParams(CommonContentTypes::LoadingOverlay, false, true, animationEnabled) {}

}  // namespace BrixelNavigation::Models
