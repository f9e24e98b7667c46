#pragma once

namespace BrixelUtils {

// The user's answer to the advertising-tracking request, numbered as the platform
// numbers it; NotNecessary where no request exists.
enum class TrackingConsentStatus : int {
    NotNecessary = -1,
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    Authorized = 3,
};

}  // namespace BrixelUtils
