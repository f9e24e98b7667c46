#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <thread>

namespace GmServer {

// What one client may cost the service.
struct HttpLimits {
    // Longest form body, counted after chunked framing is removed.
    std::size_t maxBodyBytes = 64 * 1024;
    // The request line and the headers together.
    std::size_t maxHeaderBytes = 16 * 1024;
    std::size_t maxHeaderLines = 64;
    // From a request's first byte to its last; a slower client is cut off.
    std::chrono::milliseconds requestTimeout{5000};
    // How long a kept-alive connection may wait for its next request.
    std::chrono::milliseconds idleTimeout{5000};
    // Connections served at once; more wait in the listen queue.
    std::size_t maxConnections = 16384;
    // Connections from one peer address; more are closed at once.
    std::size_t maxConnectionsPerAddress = 4096;
    // Threads that serve connections; 0 is one per core.
    std::size_t threads = 0;
    // Time the requests in flight have to finish once the server stops.
    std::chrono::milliseconds shutdownTimeout{5000};
    // Several processes may listen on the one port and share its clients.
    bool sharePort = false;

    std::size_t Threads() const {
        return threads > 0 ? threads : std::max(1u, std::thread::hardware_concurrency());
    }
};

}  // namespace GmServer
