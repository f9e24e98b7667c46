/*
 * Builds async popup requests in two ways: from explicit values, or by wrapping an existing popup
 * request. Both pass true to the base as its background flag.
 */
#include "navigation/models/AsyncPopupParams.h"

#include "navigation/CommonContentTypes.h"

namespace BrixelNavigation::Models {

// The overlay type is resolved here, so readers of the record need no fallback: "" becomes
// CommonContentTypes::LoadingOverlay, while "MyOverlay" stays as given.
AsyncPopupParams::AsyncPopupParams(std::string contentType, int waitTimeInSeconds,
                                   bool showLoadingOverlay,
                                   const std::string& loadingOverlayContentType,
                                   Models::NavigationType navigationType,
                                   const OpeningAnimation& /*customOpeningAnimation*/,
                                   bool forceShow)
    : PopupParams(std::move(contentType), navigationType, forceShow, true),
      WaitTimeInSeconds(waitTimeInSeconds),
      ShowLoadingOverlay(showLoadingOverlay),
      LoadingOverlayContentType(loadingOverlayContentType.empty()
                                    ? std::string(CommonContentTypes::LoadingOverlay)
                                    : loadingOverlayContentType) {}

// Delegating to the base's value constructor instead of its copy constructor is what limits the
// fields taken over.
AsyncPopupParams::AsyncPopupParams(const PopupParams& popupParams, int waitTimeInSeconds)
    : PopupParams(popupParams.ContentType(), popupParams.NavigationType(), popupParams.ForceShow,
                  true),
      WaitTimeInSeconds(waitTimeInSeconds),
      ShowLoadingOverlay(true),
      LoadingOverlayContentType(CommonContentTypes::LoadingOverlay) {}

}  // namespace BrixelNavigation::Models
