#include "ListenSocket.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fmt/format.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace GmServer {

ListenSocket::ListenSocket(const std::string& host, int port, bool sharePort) {
    const auto fail = [&](const std::string& why) {
        throw std::runtime_error(fmt::format("cannot listen on {}:{}: {}", host, port, why));
    };
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int error = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); error != 0) {
        fail(fmt::format("bad address ({})", gai_strerror(error)));
    }
    int lastError = 0;
    for (const addrinfo* address = found; address && _socket < 0; address = address->ai_next) {
        const int fd =
            ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        // Address reuse lets a restart bind while old connections linger;
        // port reuse only when asked, so that a stray second server fails.
        const int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (sharePort) {
            setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
        }
        if (bind(fd, address->ai_addr, address->ai_addrlen) == 0 && listen(fd, SOMAXCONN) == 0) {
            _socket = fd;
        } else {
            lastError = errno;
            close(fd);
        }
    }
    freeaddrinfo(found);
    if (_socket < 0) {
        fail(lastError == EADDRNOTAVAIL ? "not an address of this machine"
                                        : std::strerror(lastError));
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    getsockname(_socket, reinterpret_cast<sockaddr*>(&bound), &length);
    _v6 = bound.ss_family == AF_INET6;
    _port =
        ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6&>(bound).sin6_port
                                          : reinterpret_cast<const sockaddr_in&>(bound).sin_port);
}

ListenSocket::~ListenSocket() {
    if (_socket >= 0) {
        close(_socket);
    }
}

int ListenSocket::Release() {
    const int socket = _socket;
    _socket = -1;
    return socket;
}

}  // namespace GmServer
