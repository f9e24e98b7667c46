#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "GameConfig.h"

namespace GmServer {

// Everything the service keeps, in one SQLite file (schema in server/README.md).
// Safe to call from many threads. Writes go to one writer thread of their own,
// which commits those that arrive together in one transaction, each in a
// savepoint of its own, and resumes each caller once its commit is durable;
// reads use a second connection and never wait for the writer. Every failure
// of the database throws StorageError.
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
    // The arguments of a write must outlive the awaited call.
    Awaitable<HandshakeResult> RecordHandshake(const Handshake& handshake,
                                               const std::optional<GameConfig::AbTest>& abTest);
    // A player never changes game, so what was once found is kept in memory.
    bool IsPlayerOfGame(std::int64_t playerId, std::int64_t gameId);
    Awaitable<void> AddSession(const Session& session);
    // Returns the payment's id.
    Awaitable<std::int64_t> AddPayment(const Payment& payment);
    Awaitable<void> SetPushToken(std::int64_t playerId, std::string_view pushToken);
    Awaitable<void> SetAbTestAttributes(std::int64_t playerId, std::int64_t abTestId,
                                        std::int64_t abTestGroup);
    Awaitable<void> SetAdvertiserId(std::int64_t playerId, std::string_view advertiserId);
    // Adds counts and durations to the player's tally per step name and status,
    // all steps or none.
    Awaitable<void> AddProgress(std::int64_t playerId, const std::vector<ProgressStep>& steps);
    Awaitable<void> AddPerformance(const Performance& report);
    // Whether the database answers a read.
    bool Answers();

    struct Connection;

private:
    class Writer;
    struct KnownPlayers;

    std::unique_ptr<Connection> _written;
    std::unique_ptr<Connection> _reader;
    std::unique_ptr<KnownPlayers> _known;
    std::unique_ptr<Writer> _writer;
};

}  // namespace GmServer
