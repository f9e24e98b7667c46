#pragma once

#include <string>

namespace GmServer {

// A TCP socket listening on host:port, closed with the object.
class ListenSocket {
public:
    // Port 0 picks a free port. Throws std::runtime_error saying why the address
    // cannot be used (in use, permission denied, not an address of this machine).
    ListenSocket(const std::string& host, int port);
    ~ListenSocket();
    ListenSocket(const ListenSocket&) = delete;
    ListenSocket& operator=(const ListenSocket&) = delete;

    int Descriptor() const { return _socket; }
    int Port() const { return _port; }

private:
    int _socket = -1;
    int _port = 0;
};

}  // namespace GmServer
