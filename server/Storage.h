#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "GameConfig.h"

namespace GmServer {

// Everything the service keeps, in one SQLite file (schema in server/README.md).
// Safe to call from many threads: one connection, one lock, one transaction per
// call. Every failure of the database throws StorageError.
class Storage {
public:
    struct Handshake {
        std::int64_t gameId = 0;
        std::string deviceId;
        std::int64_t platform = 0;
        std::int64_t environment = 0;
        std::int64_t userAge = 0;
        std::string lang;
        std::string deviceModel;
        std::string deviceOs;
        std::string clientVersion;
        std::optional<std::string> advertiserId;
        std::optional<std::string> refSource;
        std::optional<std::string> adjustId;
    };
    struct HandshakeResult {
        std::int64_t playerId = 0;
        std::optional<std::int64_t> abTestGroup;
    };
    struct Session {
        std::int64_t playerId = 0;
        std::int64_t durationSeconds = 0;
        // Either the three counts or the impression data text is set.
        std::optional<std::int64_t> rewardedWatched;
        std::optional<std::int64_t> interstitialWatched;
        std::optional<std::int64_t> bannerWatched;
        std::optional<std::string> impressionData;
    };
    struct Payment {
        std::int64_t playerId = 0;
        bool isSubscription = false;
        std::string receipt;
        std::optional<std::string> price;
        std::optional<std::string> currency;
        bool userInitiated = false;
    };
    struct ProgressStep {
        std::string stepName;
        std::int64_t stepCount = 0;
        std::int64_t stepDuration = 0;
        std::int64_t status = 0;
        // Made by the device; a record id the player has sent before is not added again.
        std::optional<std::string> recordId;
    };
    struct Performance {
        std::int64_t gameId = 0;
        std::string deviceModel;
        std::string deviceOs;
        std::int64_t qualitySetting = 0;
        std::int64_t initialFps = 0;
        std::int64_t finalFps = 0;
    };

    // Creates the file and its tables when missing; refuses a file written by
    // another schema version.
    explicit Storage(const std::filesystem::path& file);
    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    // One player per game and device: the same id on every handshake. With an
    // A/B test the player's group is assigned on the first handshake and kept.
    HandshakeResult RecordHandshake(const Handshake& handshake,
                                    const std::optional<GameConfig::AbTest>& abTest);
    bool IsPlayerOfGame(std::int64_t playerId, std::int64_t gameId);
    void AddSession(const Session& session);
    // Returns the payment's id.
    std::int64_t AddPayment(const Payment& payment);
    void SetPushToken(std::int64_t playerId, std::string_view pushToken);
    void SetAbTestAttributes(std::int64_t playerId, std::int64_t abTestId,
                             std::int64_t abTestGroup);
    void SetAdvertiserId(std::int64_t playerId, std::string_view advertiserId);
    // Adds counts and durations to the player's tally per step name and status,
    // all steps or none. A step with a record id already taken from this player
    // (a device that sends a batch again after a kill) adds nothing.
    void AddProgress(std::int64_t playerId, const std::vector<ProgressStep>& steps);
    void AddPerformance(const Performance& report);

private:
    struct Connection;
    std::unique_ptr<Connection> _connection;
};

}  // namespace GmServer
