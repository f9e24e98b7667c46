#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/models/IDFAAuthorizationStatus.h"
#include "backend/reporting/ImpressionData.h"
#include "engine/json/Json.h"
#include "engine/loop/Stopwatch.h"
#include "engine/routines/Routine.h"
#include "foundation/log/BrixLog.h"
#include "foundation/utils/AdFormat.h"

namespace BrixelGM {

// Sends the player's usage facts to the tracker: a session report at each pause
// (foreground time and the ads watched meanwhile), purchases, the push token,
// A/B test attributes and the advertising id. Push-token and advertising-id
// updates are retried every 10 seconds until they get through.
class BrixGmReporting {
public:
    // `response` is the parsed answer object, or null.
    using PaymentCallback = std::function<void(bool success, const Engine::Json& response)>;
    using AbTestCallback = std::function<void(bool success)>;

    static constexpr int _retryInterval = 10;

    BrixGmReporting();
    ~BrixGmReporting();
    BrixGmReporting(const BrixGmReporting&) = delete;
    BrixGmReporting& operator=(const BrixGmReporting&) = delete;

    bool IsPaymentInProgress() const;

    void SaveAdWatched(BrixelUtils::AdFormat adFormat);
    void SaveAdWatched(const Models::ImpressionData& impressionData);
    void OnPauseStateChanged(bool paused);
    void ReportSession(int duration);
    // A null or empty receipt is refused; the callback may be empty.
    void Payment(bool isSubscription, std::optional<std::string> receipt, bool userInitiated,
                 std::optional<double> price, std::optional<std::string> currency,
                 PaymentCallback callback);
    // Reserved: attribution is not reported.
    void UpdatePlayerAttribution() {}
    void UpdatePushToken(std::string pushToken, std::string oneSignalId);
    void UpdateAbTestAttributes(int abTestId, int abTestGroup, AbTestCallback callback);
    void OnAdvertisingIdReceived();
    void OnAuthorizationStatusChanged(Models::IDFAAuthorizationStatus status);
    // With `skipAdvertisingIdUpdated` the id is sent even when it was sent before.
    void UpdatePlayerAdvertisingId(bool skipAdvertisingIdUpdated);

    BrixelLog::BrixLog Log;

private:
    void StartSession();
    std::string ImpressionDataText() const;

    Engine::Routine PaymentRoutine(bool isSubscription, std::string receipt, bool userInitiated,
                                   std::optional<double> price, std::optional<std::string> currency,
                                   PaymentCallback callback);
    Engine::Routine UpdatePushTokenRoutine(std::string pushToken, std::string oneSignalId);
    Engine::Routine UpdateAbTestAttributesCoroutine(int abTestId, int abTestGroup,
                                                    AbTestCallback callback);
    Engine::Routine ReportAdvertisingIdCoroutine(bool skipAdvertisingIdUpdated);

    Engine::Stopwatch _stopwatch;
    int _rewardedCountInCurrentSession = 0;
    int _interstitialCountInCurrentSession = 0;
    int _bannerCountInCurrentSession = 0;
    // Keyed by "{network}_{format}", in the order the keys first appeared.
    std::vector<std::pair<std::string, Models::ImpressionData>> _impressionDataCollection;
    // The scheduler owns the routine once started, so what is kept is its key.
    std::string _paymentRoutine;
};

}  // namespace BrixelGM
