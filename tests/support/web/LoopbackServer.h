#pragma once

#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

namespace WebTestSupport {

// An HTTP(S) server on 127.0.0.1 and a free port, listening on its own thread.
// Register handlers on Http() before Start(); the destructor stops it.
class LoopbackServer {
public:
    explicit LoopbackServer(
        std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>());
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& Http() { return *_server; }
    void Start();
    int Port() const { return _port; }
    // "http://127.0.0.1:<port><path>", or with the scheme and host given.
    std::string Url(const std::string& path, const std::string& scheme = "http",
                    const std::string& host = "127.0.0.1") const;

private:
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = -1;
};

// A port on 127.0.0.1 on which nothing listens (it was free a moment ago).
int UnusedPort();

}  // namespace WebTestSupport
