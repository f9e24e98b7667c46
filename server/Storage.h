#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "GameConfig.h"

namespace GmServer {

// Everything the service keeps (schema in server/README.md), in an SQLite file
// or a PostgreSQL database. Safe to call from many threads; a request's writes
// are answered only once they are durable, and the check that a player belongs
// to a game never waits for a write. Every failure of the database throws
// StorageError.
class Storage {
public:
    template <typename T>
    using Awaitable = boost::asio::awaitable<T>;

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

    // A "postgresql://" URL opens PostgreSQL with up to `connections`
    // connections; anything else is an SQLite file, created with its folder
    // when missing. The tables are created or migrated; a database of a later
    // schema version is refused.
    static std::unique_ptr<Storage> Open(const std::string& location, std::size_t connections);
    virtual ~Storage() = default;

    // One player per game and device: the same id on every handshake. With an
    // A/B test the player's group is assigned on the first handshake and kept.
    // The arguments of every call must outlive the awaited call.
    virtual Awaitable<HandshakeResult> RecordHandshake(
        const Handshake& handshake, const std::optional<GameConfig::AbTest>& abTest) = 0;
    virtual Awaitable<bool> IsPlayerOfGame(std::int64_t playerId, std::int64_t gameId) = 0;
    virtual Awaitable<void> AddSession(const Session& session) = 0;
    // Returns the payment's id.
    virtual Awaitable<std::int64_t> AddPayment(const Payment& payment) = 0;
    virtual Awaitable<void> SetPushToken(std::int64_t playerId, std::string_view pushToken) = 0;
    virtual Awaitable<void> SetAbTestAttributes(std::int64_t playerId, std::int64_t abTestId,
                                                std::int64_t abTestGroup) = 0;
    virtual Awaitable<void> SetAdvertiserId(std::int64_t playerId,
                                            std::string_view advertiserId) = 0;
    // Adds counts and durations to the player's tally per step name and status,
    // all steps or none. A step with a record id already taken from this player
    // (a device that sends a batch again after a kill) adds nothing.
    virtual Awaitable<void> AddProgress(std::int64_t playerId,
                                        const std::vector<ProgressStep>& steps) = 0;
    virtual Awaitable<void> AddPerformance(const Performance& report) = 0;
    // Whether the database answers a read.
    virtual Awaitable<bool> Answers() = 0;
};

// The group 1..groupCount of a device: spread evenly by a hash of the device,
// so that it does not depend on ids being handed out without gaps.
std::int64_t AbGroupOf(std::int64_t gameId, std::string_view deviceId, std::int64_t groupCount);

}  // namespace GmServer
