/*
 * Builds the client's settings in three steps: the constructor seeds a few values, from_json fills
 * an object from JSON, and CopyFrom merges one settings object into another. The two readers
 * differ in what absence means. from_json leaves a field alone when its member is missing, while
 * CopyFrom can recognise an absent value only for strings and the version number.
 */
#include "backend/models/BrixGmGameSettings.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/json/JsonFields.h"

namespace BrixelGM::Models {

namespace {

// Text that is present but empty counts as sent and replaces the target; only a null leaves it as
// it was.
void CopyIfSent(std::optional<std::string>& target, const std::optional<std::string>& incoming) {
    if (incoming.has_value()) {
        target = incoming;
    }
}

// Accepts JSON true and false only; a 1 or the text "true" leaves the field as it was.
void ReadBool(const nlohmann::ordered_json& json, const char* name, bool& field) {
    auto it = json.find(name);
    if (it != json.end() && it->is_boolean()) {
        field = it->get<bool>();
    }
}

// Whole numbers count too, so 2 is read as 2.0, but a number written as text is ignored.
void ReadFloat(const nlohmann::ordered_json& json, const char* name, float& field) {
    auto it = json.find(name);
    if (it != json.end() && it->is_number()) {
        field = it->get<float>();
    }
}

}  // namespace

BrixGmGameSettings::BrixGmGameSettings(std::string appStoreId, bool legacyMarketingEnabled,
                                       bool subscriptionEnabled, bool persistentProgressEnabled)
    : appStoreId(std::move(appStoreId)),
      subscriptionEnabled(subscriptionEnabled),
      legacyMarketingEnabled(legacyMarketingEnabled),
      PersistentProgressEnabled(persistentProgressEnabled) {}

void BrixGmGameSettings::CopyFrom(const BrixGmGameSettings& gameSettings) {
    CopyIfSent(adjustFirstOpenEvent, gameSettings.adjustFirstOpenEvent);
    CopyIfSent(adjustFirstLevelCompletedEvent, gameSettings.adjustFirstLevelCompletedEvent);
    CopyIfSent(adjustInterstitialAttemptEvent, gameSettings.adjustInterstitialAttemptEvent);
    CopyIfSent(adjustInterstitialShowEvent, gameSettings.adjustInterstitialShowEvent);
    CopyIfSent(adjustRewardedShowEvent, gameSettings.adjustRewardedShowEvent);
    CopyIfSent(adjustPaymentInitEvent, gameSettings.adjustPaymentInitEvent);
    CopyIfSent(adjustGiftEvent, gameSettings.adjustGiftEvent);
    // A float has no null, so zero stands for "not sent": 1.2 replaces the current version, 0.0
    // keeps it.
    if (std::fabs(gameSettings.minClientVersion) > std::numeric_limits<float>::denorm_min()) {
        minClientVersion = gameSettings.minClientVersion;
    }
    CopyIfSent(appStoreId, gameSettings.appStoreId);
    // A bool cannot show that it was not sent, so a local true turns false whenever the incoming
    // object holds false. PersistentProgressEnabled is not copied and keeps the value this object
    // already has.
    trackProgress = gameSettings.trackProgress;
    pushEnabled = gameSettings.pushEnabled;
    liveTuneEnabled = gameSettings.liveTuneEnabled;
    subscriptionEnabled = gameSettings.subscriptionEnabled;
    leaderboardEnabled = gameSettings.leaderboardEnabled;
    legacyMarketingEnabled = gameSettings.legacyMarketingEnabled;
}

// Fields are not reset first, so reading into an object already in use mixes old and new values.
void from_json(const nlohmann::ordered_json& json, BrixGmGameSettings& s) {
    Engine::JsonFields::ReadOptionalString(json, "adjustFirstOpenEvent", s.adjustFirstOpenEvent);
    Engine::JsonFields::ReadOptionalString(json, "adjustFirstLevelCompletedEvent",
                                           s.adjustFirstLevelCompletedEvent);
    Engine::JsonFields::ReadOptionalString(json, "adjustInterstitialAttemptEvent",
                                           s.adjustInterstitialAttemptEvent);
    Engine::JsonFields::ReadOptionalString(json, "adjustInterstitialShowEvent",
                                           s.adjustInterstitialShowEvent);
    Engine::JsonFields::ReadOptionalString(json, "adjustRewardedShowEvent",
                                           s.adjustRewardedShowEvent);
    Engine::JsonFields::ReadOptionalString(json, "adjustPaymentInitEvent",
                                           s.adjustPaymentInitEvent);
    Engine::JsonFields::ReadOptionalString(json, "adjustGiftEvent", s.adjustGiftEvent);
    ReadFloat(json, "minClientVersion", s.minClientVersion);
    Engine::JsonFields::ReadOptionalString(json, "appStoreId", s.appStoreId);
    ReadBool(json, "trackProgress", s.trackProgress);
    ReadBool(json, "pushEnabled", s.pushEnabled);
    ReadBool(json, "liveTuneEnabled", s.liveTuneEnabled);
    ReadBool(json, "subscriptionEnabled", s.subscriptionEnabled);
    ReadBool(json, "leaderboardEnabled", s.leaderboardEnabled);
    ReadBool(json, "legacyMarketingEnabled", s.legacyMarketingEnabled);
    ReadBool(json, "PersistentProgressEnabled", s.PersistentProgressEnabled);
}

}  // namespace BrixelGM::Models
