#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace httplib {
class Server;
}

namespace GmServer {

class GmService;

// The HTTP side of the service: POSTs of URL-encoded forms to the service's
// paths, every other request answered with a JSON error.
class HttpServer {
public:
    using LogSink = std::function<void(std::string_view line)>;

    // Bodies longer than maxBodyBytes are refused unread. The log gets one line
    // per refused or failed request.
    HttpServer(GmService& service, std::size_t maxBodyBytes, LogSink log = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Port 0 picks a free port. Returns the bound port; throws std::runtime_error.
    int Bind(const std::string& host, int port);
    // Serves until Stop; returns false when serving failed.
    bool Run();
    // Safe from any thread.
    void Stop();

private:
    void Log(std::string_view line) const;

    GmService& _service;
    std::size_t _maxBodyBytes;
    LogSink _log;
    std::unique_ptr<httplib::Server> _server;
    int _listenSocket = -1;
};

}  // namespace GmServer
