/*
 * Keeps one owned consent source for the process and fills the slot with a do-nothing default when
 * Source finds it empty.
 */
#include "foundation/consent/TrackingConsent.h"

#include "engine/core/StaticState.h"

namespace BrixelUtils {

namespace {

class NoTrackingConsent : public ITrackingConsent {
public:
    bool IsAuthorizationNeeded() override { return false; }
    TrackingConsentStatus Status() const override { return TrackingConsentStatus::NotNecessary; }
};

// A function-local static is built on first use, so code running during static initialisation can
// already reach it.
std::unique_ptr<ITrackingConsent>& Installed() {
    static std::unique_ptr<ITrackingConsent> source;
    return source;
}

}  // namespace

Engine::Event<TrackingConsentStatus> TrackingConsent::StatusChanged;

namespace {
const bool kTrackingConsentReset = Engine::StaticState::RegisterReset([] {
    Installed().reset();
    TrackingConsent::StatusChanged.Clear();
});
}  // namespace

ITrackingConsent& TrackingConsent::Source() {
    auto& installed = Installed();
    if (!installed) {
        installed = std::make_unique<NoTrackingConsent>();
    }
    return *installed;
}

void TrackingConsent::SetSource(std::unique_ptr<ITrackingConsent> source) {
    // Destroys the previous source, so references taken from Source earlier must not be used
    // afterwards.
    Installed() = std::move(source);
}

}  // namespace BrixelUtils
