#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace BrixelGM::Models {

// The game settings as the client uses them: seeded from the local GameSettings,
// then merged with what the backend sends in the handshake. The field names are
// also the member names of the backend's JSON object. A string the backend left
// out is null (empty optional), which CopyFrom tells apart from an empty text.
class BrixGmGameSettings {
public:
    BrixGmGameSettings() = default;
    BrixGmGameSettings(std::string appStoreId, bool legacyMarketingEnabled,
                       bool subscriptionEnabled, bool persistentProgressEnabled);

    std::optional<std::string> adjustFirstOpenEvent;
    std::optional<std::string> adjustFirstLevelCompletedEvent;
    std::optional<std::string> adjustInterstitialAttemptEvent;
    std::optional<std::string> adjustInterstitialShowEvent;
    std::optional<std::string> adjustRewardedShowEvent;
    std::optional<std::string> adjustPaymentInitEvent;
    std::optional<std::string> adjustGiftEvent;
    float minClientVersion = 0.0f;
    std::optional<std::string> appStoreId;
    bool trackProgress = false;
    bool pushEnabled = false;
    bool liveTuneEnabled = false;
    bool subscriptionEnabled = false;
    bool leaderboardEnabled = false;
    bool legacyMarketingEnabled = false;
    bool PersistentProgressEnabled = false;

    const std::optional<std::string>& AdjustFirstOpenEventToken() const {
        return adjustFirstOpenEvent;
    }
    const std::optional<std::string>& AdjustFirstLevelCompletedEvent() const {
        return adjustFirstLevelCompletedEvent;
    }
    const std::optional<std::string>& AdjustInterstitialAttemptEvent() const {
        return adjustInterstitialAttemptEvent;
    }
    const std::optional<std::string>& AdjustInterstitialShowEvent() const {
        return adjustInterstitialShowEvent;
    }
    const std::optional<std::string>& AdjustRewardedShowEvent() const {
        return adjustRewardedShowEvent;
    }
    const std::optional<std::string>& AdjustPaymentInitEventToken() const {
        return adjustPaymentInitEvent;
    }
    const std::optional<std::string>& AdjustGiftEventToken() const { return adjustGiftEvent; }
    float MinClientVersion() const { return minClientVersion; }
    const std::optional<std::string>& AppStoreId() const { return appStoreId; }
    bool TrackProgress() const { return trackProgress; }
    bool PushEnabled() const { return pushEnabled; }
    bool LiveTuneEnabled() const { return liveTuneEnabled; }
    bool SubscriptionEnabled() const { return subscriptionEnabled; }
    bool LeaderboardEnabled() const { return leaderboardEnabled; }
    bool LegacyMarketingEnabled() const { return legacyMarketingEnabled; }

    // Merges the backend's values: strings only when sent, the minimum version
    // only when not zero, every switch always (a missing one reads false).
    void CopyFrom(const BrixGmGameSettings& gameSettings);
};

// Members that are missing or of another type keep the value they had.
void from_json(const nlohmann::ordered_json& json, BrixGmGameSettings& settings);

}  // namespace BrixelGM::Models
