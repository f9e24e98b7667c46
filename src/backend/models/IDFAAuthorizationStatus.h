/*
 * Values 0 to 3 match iOS's ATTrackingManager.AuthorizationStatus; -1 lies outside that range.
 */
#pragma once

namespace BrixelGM::Models {

enum class IDFAAuthorizationStatus : int {
    NotNecessary = -1,
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    Authorized = 3,
};

}  // namespace BrixelGM::Models
