#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "HttpLimits.h"

namespace GmServer {

class GmService;
class ListenSocket;
class ServiceRoutes;

// The service over HTTP/1.1: accepts connections and serves each on a thread
// of its own, up to HttpLimits::maxConnections at once. A kept-alive
// connection never waits for a free worker, and a slow or endless client holds
// only its own thread, for at most its request deadline.
class HttpServer {
public:
    using LogSink = std::function<void(std::string_view line)>;

    // The log gets one line per refused or failed request, control bytes escaped.
    HttpServer(GmService& service, const HttpLimits& limits, LogSink log = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Port 0 picks a free port. Returns the bound port; throws std::runtime_error
    // saying why the address cannot be used.
    int Bind(const std::string& host, int port);
    // Serves until Stop, then waits for every connection to end; false when
    // accepting failed.
    bool Run();
    // Safe from any thread, also before Run.
    void Stop();

private:
    struct Connection {
        std::thread thread;
        bool done = false;
    };

    void Serve(int socket, Connection& connection);
    // Joins the threads of ended connections; the caller holds _mutex.
    void ReapEnded();

    HttpLimits _limits;
    std::unique_ptr<ServiceRoutes> _routes;
    std::unique_ptr<ListenSocket> _listen;
    int _stopSignal = -1;
    std::mutex _mutex;
    std::condition_variable _connectionEnded;
    std::list<Connection> _connections;
};

}  // namespace GmServer
