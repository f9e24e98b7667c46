#pragma once

#include <memory>

#include "engine/events/Event.h"
#include "foundation/consent/ITrackingConsent.h"

namespace BrixelUtils {

// The process's tracking-consent source. Until one is installed (and after the
// static-state reset) consent is never needed and the status is NotNecessary.
class TrackingConsent {
public:
    // Raised by the installed source once the user has answered the request.
    static Engine::Event<TrackingConsentStatus> StatusChanged;

    static ITrackingConsent& Source();
    // nullptr goes back to the default source.
    static void SetSource(std::unique_ptr<ITrackingConsent> source);
};

}  // namespace BrixelUtils
