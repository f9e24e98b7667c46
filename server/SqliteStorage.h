#pragma once

#include <filesystem>
#include <memory>
#include <thread>

#include "JobQueue.h"
#include "KnownPlayers.h"
#include "Storage.h"

namespace GmServer {

// The store in one SQLite file in WAL mode. Writes go to one writer thread,
// which commits what arrives together in one transaction, each request in a
// savepoint of its own; reads use a second connection.
class SqliteStorage final : public Storage {
public:
    // Creates the file, its folder and its tables when missing.
    explicit SqliteStorage(const std::filesystem::path& file);
    ~SqliteStorage() override;

    Awaitable<HandshakeResult> RecordHandshake(
        const Handshake& handshake, const std::optional<GameConfig::AbTest>& abTest) override;
    Awaitable<bool> IsPlayerOfGame(std::int64_t playerId, std::int64_t gameId) override;
    Awaitable<void> AddSession(const Session& session) override;
    Awaitable<std::int64_t> AddPayment(const Payment& payment) override;
    Awaitable<void> SetPushToken(std::int64_t playerId, std::string_view pushToken) override;
    Awaitable<void> SetAbTestAttributes(std::int64_t playerId, std::int64_t abTestId,
                                        std::int64_t abTestGroup) override;
    Awaitable<void> SetAdvertiserId(std::int64_t playerId, std::string_view advertiserId) override;
    Awaitable<void> AddProgress(std::int64_t playerId,
                                const std::vector<ProgressStep>& steps) override;
    Awaitable<void> AddPerformance(const Performance& report) override;
    Awaitable<bool> Answers() override;

    struct Connection;

private:
    void WriteGroups();

    std::unique_ptr<Connection> _written;
    std::unique_ptr<Connection> _reader;
    KnownPlayers _known;
    JobQueue<Connection> _writes;
    std::thread _writer;
};

}  // namespace GmServer
