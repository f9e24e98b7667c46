#pragma once

#include "foundation/consent/TrackingConsentStatus.h"

namespace BrixelUtils {

// What the foundation needs to know about advertising-tracking consent. The owner of
// the consent flow lives in a higher layer and installs itself through TrackingConsent.
class ITrackingConsent {
public:
    virtual ~ITrackingConsent() = default;

    // Whether the platform requires asking the user before tracking.
    virtual bool IsAuthorizationNeeded() = 0;
    virtual TrackingConsentStatus Status() const = 0;
};

}  // namespace BrixelUtils
