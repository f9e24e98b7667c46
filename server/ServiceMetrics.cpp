/*
 * Counts answered requests in fixed arrays of atomic counters and prints them as Prometheus text.
 * CountRequest turns a path, a status and a latency into array indexes, so counting takes no lock;
 * Render reads the same arrays later. The operations are relaxed, so a Render that overlaps a
 * CountRequest may show the request in one series and not yet in another.
 */
#include "ServiceMetrics.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

namespace GmServer {
namespace {

template <typename List, typename Value>
std::size_t IndexOr(const List& list, const Value& value) {
    // The search stops before the last entry, so an unlisted value gets the last index: status 418
    // gives 12, the slot of 0. The catch-all entry must therefore stay last in Paths and Statuses.
    return static_cast<std::size_t>(
        std::distance(list.begin(), std::find(list.begin(), list.end() - 1, value)));
}

}  // namespace

void ServiceMetrics::CountRequest(std::string_view path, int status,
                                  std::chrono::nanoseconds latency) {
    _requests[IndexOr(Paths, path)][IndexOr(Statuses, status)].fetch_add(1,
                                                                         std::memory_order_relaxed);
    const double seconds = std::chrono::duration<double>(latency).count();
    // Finds the first bound not below the latency, as "le" means at most: 0.003 s goes to index 3
    // (0.005), and 3 s to index 12, the extra +Inf slot.
    const auto bucket = std::lower_bound(Buckets.begin(), Buckets.end(), seconds);
    _latency[static_cast<std::size_t>(std::distance(Buckets.begin(), bucket))].fetch_add(
        1, std::memory_order_relaxed);
    _latencyNanoseconds.fetch_add(static_cast<std::uint64_t>(latency.count()),
                                  std::memory_order_relaxed);
}

std::string ServiceMetrics::Render() const {
    std::string text =
        "# HELP gm_requests_total Requests answered, by path and HTTP status.\n"
        "# TYPE gm_requests_total counter\n";
    for (std::size_t p = 0; p < Paths.size(); ++p) {
        for (std::size_t s = 0; s < Statuses.size(); ++s) {
            const std::uint64_t count = _requests[p][s].load(std::memory_order_relaxed);
            if (count > 0) {
                const std::string status =
                    Statuses[s] == 0 ? std::string("other") : std::to_string(Statuses[s]);
                text += fmt::format("gm_requests_total{{path=\"{}\",status=\"{}\"}} {}\n", Paths[p],
                                    status, count);
            }
        }
    }
    text +=
        "# HELP gm_request_duration_seconds Time from a request's first byte to its answer.\n"
        "# TYPE gm_request_duration_seconds histogram\n";
    // The slots hold separate counts, but the format wants running totals: 2, 3, 1 print as 2, 5,
    // 6.
    std::uint64_t cumulative = 0;
    for (std::size_t b = 0; b < _latency.size(); ++b) {
        cumulative += _latency[b].load(std::memory_order_relaxed);
        const std::string bound = b < Buckets.size() ? fmt::format("{}", Buckets[b]) : "+Inf";
        text +=
            fmt::format("gm_request_duration_seconds_bucket{{le=\"{}\"}} {}\n", bound, cumulative);
    }
    text +=
        fmt::format("gm_request_duration_seconds_sum {}\n",
                    static_cast<double>(_latencyNanoseconds.load(std::memory_order_relaxed)) / 1e9);
    // Taken from the bucket loads above, so it equals the +Inf bucket even while other threads
    // count.
    text += fmt::format("gm_request_duration_seconds_count {}\n", cumulative);
    text += fmt::format(
        "# HELP gm_open_connections Client connections open now.\n"
        "# TYPE gm_open_connections gauge\n"
        "gm_open_connections {}\n"
        "# HELP gm_refused_connections_total Connections closed at once: their address had "
        "all it may have.\n"
        "# TYPE gm_refused_connections_total counter\n"
        "gm_refused_connections_total {}\n"
        "# HELP gm_store_errors_total Requests the database failed.\n"
        "# TYPE gm_store_errors_total counter\n"
        "gm_store_errors_total {}\n",
        _openConnections.load(std::memory_order_relaxed),
        _refusedConnections.load(std::memory_order_relaxed),
        _storeErrors.load(std::memory_order_relaxed));
    return text;
}

}  // namespace GmServer
