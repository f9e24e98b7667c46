/*
 * Reports player activity to the tracker: session lengths with ad tallies, payments, push tokens,
 * A/B test groups and advertising ids. Session time runs on a stopwatch between resume and pause,
 * and each pause sends a report and clears the tallies gathered since the last one. The other
 * reports are coroutines that build a player form, post it and yield until the request is done.
 * Push token and advertising id reports retry after a delay and record success in the config,
 * while payments and A/B tests report their outcome through a callback.
 */
#include "backend/reporting/BrixGmReporting.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "backend/client/BrixGm.h"
#include "backend/client/BrixGmHelper.h"
#include "backend/client/BrixGmRequest.h"
#include "backend/config/BrixGmConfig.h"
#include "backend/controller/BrixGmControllerBase.h"
#include "backend/idfa/BrixGmIDFAController.h"
#include "backend/reporting/ImpressionDataContainer.h"
#include "engine/json/Culture.h"
#include "engine/web/WebRequest.h"
#include "foundation/coroutine/CoroutineController.h"
#include "foundation/coroutine/CoroutineWorker.h"

namespace BrixelGM {

using BrixelCoroutine::CoroutineController;
using BrixelUtils::AdFormat;
using Models::IDFAAuthorizationStatus;
using Models::ImpressionData;

namespace {

constexpr const char* kNotInitialized = "Brixel GM is NOT initialized yet!";
// Given to the push token, A/B test and advertising id posts; the session and payment posts are
// made without it.
constexpr int kRequestTimeoutSeconds = 10;

const char* Flag(bool value) {
    return value ? "1" : "0";
}
const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

// Reads the player id at the moment of the call, so each report checks that BrixGm is initialized
// before building its form.
Engine::WebForm CreatePlayerRequest() {
    Engine::WebForm form = BrixGm::CreateRequest();
    form.AddField("playerId", std::to_string(BrixGm::PlayerId));
    return form;
}

// Converts the request to its base wait type, the form in which the routines yield it.
std::shared_ptr<Engine::CustomWait> Wait(const std::shared_ptr<Engine::WebRequest>& request) {
    return request;
}

// The by-value parameter lives in the coroutine frame, and that is the reference which keeps the
// request alive.
Engine::Routine HoldUntilDone(std::shared_ptr<Engine::WebRequest> request) {
    co_yield Wait(request);
}

// Nobody reads the answer, but dropping the last reference to a request cancels
// it, so an unkeyed routine holds it until it is done.
void SendAndForget(std::shared_ptr<Engine::WebRequest> request) {
    BrixelCoroutine::CoroutineWorker::Instance()->Run(HoldUntilDone(std::move(request)));
}

}  // namespace

BrixGmReporting::BrixGmReporting() : Log("BrixGm", BrixelLog::DebugLevels::Debug) {
    BrixGmConfig::AdvertisingIdReceived.Add({this, &BrixGmReporting::OnAdvertisingIdReceived});
    // The status is watched only while the player has yet to answer; once it is settled, this
    // subscription is not made.
    if (BrixGmIDFAController::IDFAAuthorizationStatus == IDFAAuthorizationStatus::NotDetermined) {
        BrixGmIDFAController::AuthorizationStatusChanged.Add(
            {this, &BrixGmReporting::OnAuthorizationStatusChanged});
    }
    BrixGm::DoAfterInitialized([this] { StartSession(); });
}

// Removes all handlers regardless of which were added: the session may not have started, and the
// authorization handler may have removed itself already.
BrixGmReporting::~BrixGmReporting() {
    BrixGmControllerBase::PauseStateChanged.Remove({this, &BrixGmReporting::OnPauseStateChanged});
    BrixGmConfig::AdvertisingIdReceived.Remove({this, &BrixGmReporting::OnAdvertisingIdReceived});
    BrixGmIDFAController::AuthorizationStatusChanged.Remove(
        {this, &BrixGmReporting::OnAuthorizationStatusChanged});
}

// The pause handler is added only here, together with starting the stopwatch, so pauses before
// this point produce no report.
void BrixGmReporting::StartSession() {
    BrixGmControllerBase::PauseStateChanged.Add({this, &BrixGmReporting::OnPauseStateChanged});
    Log.Debug("Initial session date set!");
    _stopwatch.Start();
}

// The key is empty until the first payment starts and is not cleared afterwards, so the controller
// has to say whether that routine still runs.
bool BrixGmReporting::IsPaymentInProgress() const {
    return !_paymentRoutine.empty() && CoroutineController::IsCoroutineRunning(_paymentRoutine);
}

// Counts the ad twice over: in a per-format counter and as an impression with no revenue.
// ReportSession later sends one of the two, depending on the game settings.
void BrixGmReporting::SaveAdWatched(AdFormat adFormat) {
    std::optional<std::string> format;
    switch (adFormat) {
        case AdFormat::Banner:
            ++_bannerCountInCurrentSession;
            format = "Banner";
            break;
        case AdFormat::RewardedVideo:
            ++_rewardedCountInCurrentSession;
            format = "Rewarded Video";
            break;
        case AdFormat::Interstitial:
            ++_interstitialCountInCurrentSession;
            format = "Fullscreen";
            break;
        // Other formats have no counter and are recorded without a format name, under the key
        // "NaN_".
        default:
            break;
    }
    SaveAdWatched(ImpressionData{.n = "NaN", .g = {}, .f = format, .c = 1, .r = 0.0f, .v = {}});
    Log.Debug("Ad Watch is count");
}

// Keeps one entry per name and format, adding up count and revenue; the other fields stay as first
// recorded. Two banners counted by the overload above share the key "NaN_Banner" and end as one
// entry with c = 2 and r = 0.
void BrixGmReporting::SaveAdWatched(const ImpressionData& impressionData) {
    std::string key =
        fmt::format("{}_{}", impressionData.n.value_or(""), impressionData.f.value_or(""));
    auto it = std::find_if(_impressionDataCollection.begin(), _impressionDataCollection.end(),
                           [&](const auto& entry) { return entry.first == key; });
    if (it == _impressionDataCollection.end()) {
        _impressionDataCollection.emplace_back(std::move(key), impressionData);
        return;
    }
    it->second.c += impressionData.c;
    it->second.r += impressionData.r;
}

// A pause closes the session and a resume starts the next from zero, so time spent in the
// background is not counted.
void BrixGmReporting::OnPauseStateChanged(bool paused) {
    if (!paused) {
        _stopwatch.Restart();
        return;
    }
    _stopwatch.Stop();
    // Nearest whole second, halves to even (the default rounding mode).
    int duration = static_cast<int>(std::lrint(_stopwatch.ElapsedSeconds()));
    // A pause after 12.4 seconds reports 12, while one after 0.5 seconds rounds to 0 and is turned
    // down by ReportSession.
    ReportSession(duration);
    Log.Debug("Paused,\nTimeBeforePause: " + std::to_string(duration));
}

// The early returns leave the tallies untouched, so ads watched in a session too short to report
// go out with the next one.
void BrixGmReporting::ReportSession(int duration) {
    if (!BrixGm::IsInitialized()) {
        Log.Error(kNotInitialized);
        return;
    }
    if (duration <= 0) {
        Log.Error("Duration can NOT be lower than 1!");
        return;
    }
    Engine::WebForm form = CreatePlayerRequest();
    form.AddField("duration", std::to_string(duration));
    // The backend gets either three totals or the merged impression list, never both.
    if (BrixGm::GameSettings.LegacyMarketingEnabled()) {
        form.AddField("rewardedWatched", std::to_string(_rewardedCountInCurrentSession));
        form.AddField("interstitialWatched", std::to_string(_interstitialCountInCurrentSession));
        form.AddField("bannerWatched", std::to_string(_bannerCountInCurrentSession));
    } else {
        form.AddField("impressionData", ImpressionDataText());
    }
    SendAndForget(PostToTracker("/updateSession", std::move(form)));
    Log.Debug(fmt::format(
        "Session report Duration: {}\nBanner Count: {}\nInterstitial Count: {}\nRewarded Count: {}",
        duration, _bannerCountInCurrentSession, _interstitialCountInCurrentSession,
        _rewardedCountInCurrentSession));
    // Cleared as soon as the report is handed over, without waiting for an answer. This has to
    // come after the form and the log text have read the values.
    _rewardedCountInCurrentSession = 0;
    _interstitialCountInCurrentSession = 0;
    _bannerCountInCurrentSession = 0;
    _impressionDataCollection.clear();
}

// The keys serve only to merge entries and are not sent.
std::string BrixGmReporting::ImpressionDataText() const {
    Models::ImpressionDataContainer container;
    for (const auto& [key, data] : _impressionDataCollection) {
        container.impressionDataList.push_back(data);
    }
    return Engine::Json(container).dump();
}

// Holds the payment until BrixGm is initialized, which is why the arguments are captured by value.
// A missing or empty receipt ends here, with the callback told false and given a null JSON value.
void BrixGmReporting::Payment(bool isSubscription, std::optional<std::string> receipt,
                              bool userInitiated, std::optional<double> price,
                              std::optional<std::string> currency, PaymentCallback callback) {
    BrixGm::DoAfterInitialized([this, isSubscription, receipt = std::move(receipt), userInitiated,
                                price, currency = std::move(currency),
                                callback = std::move(callback)] {
        if (!receipt || receipt->empty()) {
            Log.Error("Receipt is EMPTY!");
            if (callback) {
                callback(false, Engine::Json());
            }
            return;
        }
        Log.Debug("Payment is started");
        Engine::Routine routine =
            PaymentRoutine(isSubscription, *receipt, userInitiated, price, currency, callback);
        // The key is taken before the routine is moved into the controller. A later payment
        // overwrites it, so IsPaymentInProgress speaks for the latest one only.
        _paymentRoutine = CoroutineController::GenerateKey(routine);
        CoroutineController::StartCoroutine(std::move(routine));
    });
}

// Parameters are taken by value because the routine outlives the call that starts it; references
// would dangle once it resumes after the request.
Engine::Routine BrixGmReporting::PaymentRoutine(bool isSubscription, std::string receipt,
                                                bool userInitiated, std::optional<double> price,
                                                std::optional<std::string> currency,
                                                PaymentCallback callback) {
    if (!BrixGm::IsInitialized()) {
        Log.Error(kNotInitialized, "PaymentRoutine");
        co_return;
    }
    Log.Debug(fmt::format(
        "Payment:\nIsSubscription: {}\nPrice: {}\nCurrency: {}\nIsNewPayment: {}\nReceipt: {}",
        TrueFalse(isSubscription), price ? Engine::Culture::Current().FormatDouble(*price) : "",
        currency.value_or(""), TrueFalse(userInitiated), receipt));

    Engine::WebForm form = CreatePlayerRequest();
    form.AddField("isSubscription", Flag(isSubscription));
    form.AddField("receipt", receipt);
    // Price and currency are optional and left out of the form when absent. The price uses the
    // invariant culture so that the number sent does not vary with the device's language, unlike
    // the one in the log.
    if (price) {
        form.AddField("price", Engine::Culture::Invariant().FormatDouble(*price));
    }
    if (currency) {
        form.AddField("currency", *currency);
    }
    form.AddField("userInitiated", Flag(userInitiated));
    auto request = PostToTracker("/payment", std::move(form));
    Log.Debug("Sending PAYMENT request");
    co_yield Wait(request);

    // First gate: without a 200 answer the body is not examined as a result, and the callback gets
    // false with a null JSON value.
    if (!IsAnswered200(*request)) {
        // Checked first so that the message is not built when errors are not printed.
        if (Log.WillPrint(BrixelLog::DebugLevels::Error)) {
            Log.Error(fmt::format("Payment REJECTED! responseCode: {} errorCode: {}",
                                  request->ResponseCode(), AnswerForLog(*request)));
        }
        if (callback) {
            callback(false, Engine::Json());
        }
        co_return;
    }
    Engine::Json result;
    // Second gate: a 200 answer alone is not an approval, as the server's result in the body
    // decides. The callback receives the parsed result in either case.
    bool approved = BrixGmHelper::GetServerResult(request->Text(), result);
    if (callback) {
        callback(approved, result);
    }
    if (approved) {
        Log.Info("Payment APPROVED!");
    }
}

void BrixGmReporting::UpdatePushToken(std::string pushToken, std::string oneSignalId) {
    Log.Debug(fmt::format("Token: {}, OneSignalId: {}", pushToken, oneSignalId), "UpdatePushToken");
    BrixGm::DoAfterInitialized(
        [this, pushToken = std::move(pushToken), oneSignalId = std::move(oneSignalId)] {
            CoroutineController::StartCoroutine(UpdatePushTokenRoutine(pushToken, oneSignalId));
        });
}

// Sends the token until it is accepted once; after that the stored flag turns further calls away.
Engine::Routine BrixGmReporting::UpdatePushTokenRoutine(std::string pushToken,
                                                        std::string oneSignalId) {
    if (pushToken.empty()) {
        Log.Error("Push token can NOT be empty");
        co_return;
    }
    if (BrixGmConfig::IsPushTokenSent()) {
        Log.Error("PushToken is ALREADY updated!", "UpdatePushTokenRoutine");
        co_return;
    }
    if (!BrixGm::IsInitialized()) {
        Log.Error(kNotInitialized, "UpdatePushTokenRoutine");
        co_return;
    }
    // The OneSignal id only goes to the log.
    Engine::WebForm form = CreatePlayerRequest();
    form.AddField("pushToken", pushToken);
    auto request =
        PostToTracker("/updatePlayerPushAttributes", std::move(form), kRequestTimeoutSeconds);
    Log.Debug(fmt::format("Token: {}", pushToken), "UpdatePushTokenRoutine");
    co_yield Wait(request);

    Engine::Json result;
    // The body is parsed only after a 200 answer, because the second test is skipped when the
    // first one fails.
    if (!IsAnswered200(*request) || !BrixGmHelper::GetServerResult(request->Text(), result)) {
        if (Log.WillPrint(BrixelLog::DebugLevels::Error)) {
            Log.Error(
                fmt::format("Push Attributes Update FAILED!\nresponseCode: {}\nerror: {}\ntext: {}",
                            request->ResponseCode(), request->Error(),
                            BrixGmHelper::BodyExcerpt(request->Text())));
        }
        // Retries through UpdatePushToken, not by looping here, so every attempt passes all the
        // checks again. If another call got the token accepted in the meantime, the sent flag ends
        // the retries.
        CoroutineController::DoAfterGivenTime(
            static_cast<float>(_retryInterval),
            [this, pushToken, oneSignalId] { UpdatePushToken(pushToken, oneSignalId); });
        co_return;
    }
    Log.Debug("Push Token is updated successfully");
    BrixGmConfig::SetIsPushTokenSent(true);
}

void BrixGmReporting::UpdateAbTestAttributes(int abTestId, int abTestGroup,
                                             AbTestCallback callback) {
    CoroutineController::StartCoroutine(
        UpdateAbTestAttributesCoroutine(abTestId, abTestGroup, std::move(callback)));
}

// Makes a single attempt with no retry. Success means a 200 answer; the body is not examined,
// unlike for payments and push tokens.
Engine::Routine BrixGmReporting::UpdateAbTestAttributesCoroutine(int abTestId, int abTestGroup,
                                                                 AbTestCallback callback) {
    if (!BrixGm::IsInitialized()) {
        Log.Error(kNotInitialized, "UpdateAbTestAttributesCoroutine");
        co_return;
    }
    Engine::WebForm form = CreatePlayerRequest();
    form.AddField("abTestId", std::to_string(abTestId));
    form.AddField("abTestGroup", std::to_string(abTestGroup));
    auto request =
        PostToTracker("/updatePlayerAbTestAttributes", std::move(form), kRequestTimeoutSeconds);
    Log.Debug("Sending updatePlayerAbTestAttributes request");
    co_yield Wait(request);

    bool updated = IsAnswered200(*request);
    if (updated) {
        Log.Debug("AB Test Attributes is updated successfully");
    } else {
        Log.Error("AB Test update FAILED!");
    }
    if (callback) {
        callback(updated);
    }
}

// An id that arrives on its own is reported only in the first session. Passing false keeps the
// already-sent check in force.
void BrixGmReporting::OnAdvertisingIdReceived() {
    BrixGmControllerBase::DoAfterInitialized([this] {
        const auto& config = BrixGm::Config();
        if (config && config->IsFirstSession) {
            UpdatePlayerAdvertisingId(false);
        } else {
            Log.Debug("Not First Session, Skip Advertiser Id Update");
        }
    });
}

// Acts on the first status change only. Passing true sends the id even when one was already
// reported, since authorization can make a different id available.
void BrixGmReporting::OnAuthorizationStatusChanged(IDFAAuthorizationStatus status) {
    BrixGmIDFAController::AuthorizationStatusChanged.Remove(
        {this, &BrixGmReporting::OnAuthorizationStatusChanged});
    if (status == IDFAAuthorizationStatus::Authorized) {
        UpdatePlayerAdvertisingId(true);
    }
}

void BrixGmReporting::UpdatePlayerAdvertisingId(bool skipAdvertisingIdUpdated) {
    CoroutineController::StartCoroutine(ReportAdvertisingIdCoroutine(skipAdvertisingIdUpdated));
}

// The flag, when true, bypasses the already-sent check; it does not skip the report. The id is
// read afresh on each attempt, so a retry sends the current one.
Engine::Routine BrixGmReporting::ReportAdvertisingIdCoroutine(bool skipAdvertisingIdUpdated) {
    std::optional<std::string> advertisingId = BrixGmConfig::AdvertisingId();
    // Without a usable id the routine ends quietly, with no retry and no flag set.
    if (!advertisingId || advertisingId->empty() ||
        *advertisingId == BrixGmConfig::UnusableAdvertisingId) {
        co_return;
    }
    if (!BrixGm::IsInitialized()) {
        Log.Error(kNotInitialized, "ReportAdvertisingIdCoroutine");
        // Queues a fresh attempt with the same flag and ends this one, so the id and all the
        // checks are evaluated again later.
        BrixGm::DoAfterInitialized([this, skipAdvertisingIdUpdated] {
            UpdatePlayerAdvertisingId(skipAdvertisingIdUpdated);
        });
        co_return;
    }
    if (!skipAdvertisingIdUpdated && BrixGmConfig::IsAdvertisingIdUpdated()) {
        Log.Info("Advertising Id is ALREADY Sent!");
        co_return;
    }
    Engine::WebForm form = CreatePlayerRequest();
    form.AddField("advertiserId", *advertisingId);
    auto request =
        PostToTracker("/updatePlayerAdvertiserId", std::move(form), kRequestTimeoutSeconds);
    Log.Debug("Sending updatePlayerAdvertiserId request");
    co_yield Wait(request);

    if (!IsAnswered200(*request)) {
        Log.Error("Player Advertising Id could NOT be updated! Retrying...");
        // Carries the flag along, so a forced update stays forced across retries.
        CoroutineController::DoAfterGivenTime(
            static_cast<float>(_retryInterval), [this, skipAdvertisingIdUpdated] {
                UpdatePlayerAdvertisingId(skipAdvertisingIdUpdated);
            });
        co_return;
    }
    Log.Debug("Player Advertising Id is updated successfully");
    // Set only after a 200 answer; from then on, calls that pass false stop at the check above.
    BrixGmConfig::SetIsAdvertisingIdUpdated(true);
}

}  // namespace BrixelGM
