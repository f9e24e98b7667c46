#pragma once

#include "foundation/consent/ITrackingConsent.h"

namespace BrixelGM {

// Makes BrixGmIDFAController the foundation's tracking-consent source, so that the
// app-events bridge can follow the consent flow without depending on the backend.
class BrixGmIDFATrackingConsent : public BrixelUtils::ITrackingConsent {
public:
    // Installs the source and forwards AuthorizationStatusChanged to
    // TrackingConsent::StatusChanged. Once per launch.
    static void Install();

    bool IsAuthorizationNeeded() override;
    BrixelUtils::TrackingConsentStatus Status() const override;
};

}  // namespace BrixelGM
