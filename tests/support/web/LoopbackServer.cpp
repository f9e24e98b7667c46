/*
 * Runs an httplib server on a background thread so that a test can send it real requests over
 * loopback. The constructor takes ownership and checks the server, Start binds and launches the
 * thread, and Url then builds addresses from the bound port. UnusedPort serves the opposite case,
 * a port where a connection should fail.
 */
#include "support/web/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace WebTestSupport {

LoopbackServer::LoopbackServer(std::unique_ptr<httplib::Server> server)
    : _server(std::move(server)) {
    if (!_server->is_valid()) {
        throw std::runtime_error("LoopbackServer: the server could not be set up");
    }
    _server->set_tcp_nodelay(true);
}

LoopbackServer::~LoopbackServer() {
    // Without a successful Start there is no thread to stop or join.
    if (_thread.joinable()) {
        _server->stop();
        _thread.join();
    }
}

void LoopbackServer::Start() {
    // Binding happens on the caller's thread, so _port is set before the listening thread starts.
    _port = _server->bind_to_any_port("127.0.0.1");
    if (_port < 0) {
        throw std::runtime_error("LoopbackServer: bind failed");
    }
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // stop() before the listen loop runs would be lost and the join would hang.
    while (!_server->is_running()) {
        std::this_thread::yield();
    }
}

std::string LoopbackServer::Url(const std::string& path, const std::string& scheme,
                                const std::string& host) const {
    return scheme + "://" + host + ":" + std::to_string(_port) + path;
}

int UnusedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves sin_port at 0, which asks the system to pick a free port;
    // getsockname then reads back its choice.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    const bool bound = fd >= 0 &&
                       bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                       getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (fd >= 0) {
        close(fd);
    }
    if (!bound) {
        throw std::runtime_error("UnusedPort: no port");
    }
    return ntohs(address.sin_port);
}

}  // namespace WebTestSupport
