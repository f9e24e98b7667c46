#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace GmServer {

// What the service has done since it started, in the Prometheus text format.
// Counters only, so that every thread may count without a lock.
class ServiceMetrics {
public:
    // Paths and statuses outside the known ones are counted as "other", so a
    // client cannot make the output grow.
    void CountRequest(std::string_view path, int status, std::chrono::nanoseconds latency);
    void CountStoreError() { _storeErrors.fetch_add(1, std::memory_order_relaxed); }
    void ConnectionOpened() { _openConnections.fetch_add(1, std::memory_order_relaxed); }
    void ConnectionClosed() { _openConnections.fetch_sub(1, std::memory_order_relaxed); }
    // A connection closed at once: its address had all the connections it may.
    void CountRefusedConnection() { _refusedConnections.fetch_add(1, std::memory_order_relaxed); }

    std::string Render() const;

    static constexpr std::array<std::string_view, 11> Paths = {"/initialize",
                                                               "/updateSession",
                                                               "/payment",
                                                               "/updatePlayerPushAttributes",
                                                               "/updatePlayerAbTestAttributes",
                                                               "/updatePlayerAdvertiserId",
                                                               "/updatePlayerProgress",
                                                               "/performance",
                                                               "/healthz",
                                                               "/metrics",
                                                               "other"};
    static constexpr std::array<int, 13> Statuses = {200, 400, 403, 404, 405, 408, 411,
                                                     413, 415, 431, 500, 503, 0};
    // Upper bounds of the latency buckets, in seconds; the last is +Inf.
    static constexpr std::array<double, 12> Buckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                       0.05,   0.1,   0.25,   0.5,   1,    2.5};

private:
    using Counter = std::atomic<std::uint64_t>;

    std::array<std::array<Counter, Statuses.size()>, Paths.size()> _requests{};
    std::array<Counter, Buckets.size() + 1> _latency{};
    Counter _latencyNanoseconds{0};
    Counter _storeErrors{0};
    std::atomic<std::int64_t> _openConnections{0};
    Counter _refusedConnections{0};
};

}  // namespace GmServer
