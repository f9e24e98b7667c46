#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "AddressSlots.h"
#include "HttpLimits.h"
#include "ServiceMetrics.h"

namespace GmServer {

class GmService;
class HttpConnection;
class WebRoot;

// The service over HTTP/1.1 on event loops: a fixed pool of threads, each
// running a loop of its own, serves every connection, each a coroutine that
// holds no thread while it waits, up to HttpLimits::maxConnections at once and
// maxConnectionsPerAddress from one peer address. A connection stays on the
// loop it was given, so the threads share no queue.
class HttpServer {
public:
    using LogSink = std::function<void(std::string_view line)>;

    // The log gets one line per request, control bytes escaped. With a web
    // root, the paths that are not the service's own serve its files.
    HttpServer(GmService& service, const HttpLimits& limits, LogSink log = {},
               const WebRoot* webRoot = nullptr);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Port 0 picks a free port. Returns the bound port; throws std::runtime_error
    // saying why the address cannot be used.
    int Bind(const std::string& host, int port);
    // Serves until Stop, then lets the requests in flight finish (for at most
    // HttpLimits::shutdownTimeout) and returns; false when accepting failed.
    bool Run();
    // Safe from any thread, also before Run.
    void Stop();
    const ServiceMetrics& Metrics() const { return _metrics; }

private:
    boost::asio::awaitable<void> Accept();
    void Start(boost::asio::ip::tcp::socket socket);
    void Ended(const std::shared_ptr<HttpConnection>& connection);
    void BeginShutdown();
    // The caller holds _mutex.
    void FinishWhenIdle();

    GmService& _service;
    HttpLimits _limits;
    LogSink _log;
    const WebRoot* _webRoot;
    ServiceMetrics _metrics;
    AddressSlots _addressSlots;
    using WorkGuard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;

    std::vector<std::unique_ptr<boost::asio::io_context>> _loops;
    // Keep every loop running while it has no connection, until the shutdown.
    std::vector<WorkGuard> _keepRunning;
    std::size_t _nextLoop = 0;
    boost::asio::ip::tcp::acceptor _acceptor;
    boost::asio::steady_timer _shutdownDeadline;
    bool _acceptFailed = false;
    std::mutex _mutex;
    bool _shuttingDown = false;
    std::unordered_set<std::shared_ptr<HttpConnection>> _connections;
};

}  // namespace GmServer
