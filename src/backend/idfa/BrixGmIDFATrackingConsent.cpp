/*
 * Bridges the backend's consent state to the foundation's interface: queries are answered from
 * BrixGmIDFAController's static state, and its status events are passed on after conversion. The
 * object keeps no state of its own.
 */
#include "backend/idfa/BrixGmIDFATrackingConsent.h"

#include <memory>

#include "backend/idfa/BrixGmIDFAController.h"
#include "foundation/consent/TrackingConsent.h"

namespace BrixelGM {

using BrixelUtils::TrackingConsent;
using BrixelUtils::TrackingConsentStatus;
using Models::IDFAAuthorizationStatus;

namespace {

// Both enumerations carry the platform's numbering.
static_assert(static_cast<int>(IDFAAuthorizationStatus::NotNecessary) ==
              static_cast<int>(TrackingConsentStatus::NotNecessary));
static_assert(static_cast<int>(IDFAAuthorizationStatus::NotDetermined) ==
              static_cast<int>(TrackingConsentStatus::NotDetermined));
static_assert(static_cast<int>(IDFAAuthorizationStatus::Restricted) ==
              static_cast<int>(TrackingConsentStatus::Restricted));
static_assert(static_cast<int>(IDFAAuthorizationStatus::Denied) ==
              static_cast<int>(TrackingConsentStatus::Denied));
static_assert(static_cast<int>(IDFAAuthorizationStatus::Authorized) ==
              static_cast<int>(TrackingConsentStatus::Authorized));

// The cast through int is right only while the assertions above hold; a status added to both
// enumerations needs its own assertion.
TrackingConsentStatus ToConsentStatus(IDFAAuthorizationStatus status) {
    return static_cast<TrackingConsentStatus>(static_cast<int>(status));
}

}  // namespace

// The source is set before the forwarding starts, so it is in place when the first forwarded
// change arrives. Each call adds a further handler, which would repeat every notification.
void BrixGmIDFATrackingConsent::Install() {
    TrackingConsent::SetSource(std::make_unique<BrixGmIDFATrackingConsent>());
    BrixGmIDFAController::AuthorizationStatusChanged.Add([](IDFAAuthorizationStatus status) {
        TrackingConsent::StatusChanged.Invoke(ToConsentStatus(status));
    });
}

bool BrixGmIDFATrackingConsent::IsAuthorizationNeeded() {
    return BrixGmIDFAController::IsAuthorizationNeeded();
}

TrackingConsentStatus BrixGmIDFATrackingConsent::Status() const {
    return ToConsentStatus(BrixGmIDFAController::IDFAAuthorizationStatus);
}

}  // namespace BrixelGM
