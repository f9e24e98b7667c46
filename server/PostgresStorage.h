#pragma once

#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include <pqxx/transaction_base>

#include "JobQueue.h"
#include "KnownPlayers.h"
#include "Storage.h"

namespace GmServer {

// The store in a PostgreSQL database, for many players and for several
// gm-server processes sharing one database. A pool of connections, each on a
// thread of its own, runs one transaction per request; PostgreSQL gathers the
// commits of concurrent transactions itself, so throughput grows with the
// connections in use.
class PostgresStorage final : public Storage {
public:
    // Connects `connections` times to `url` (postgresql://...), creating or
    // migrating the tables first.
    PostgresStorage(const std::string& url, std::size_t connections);
    ~PostgresStorage() override;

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

    // The URL without its password, for messages.
    static std::string Redacted(const std::string& url);

private:
    void ServeJobs(std::size_t index);

    std::string _url;
    KnownPlayers _known;
    JobQueue<pqxx::transaction_base> _jobs;
    std::vector<std::thread> _workers;
};

}  // namespace GmServer
