#pragma once

#include <string>

namespace GmServer {

// A TCP socket listening on host:port, closed with the object.
class ListenSocket {
public:
    // Port 0 picks a free port. Throws std::runtime_error saying why the address
    // cannot be used (in use, permission denied, not an address of this machine).
    // `sharePort` lets other processes that ask for it listen on the same port,
    // and the kernel spread new connections over them.
    ListenSocket(const std::string& host, int port, bool sharePort = false);
    ~ListenSocket();
    ListenSocket(const ListenSocket&) = delete;
    ListenSocket& operator=(const ListenSocket&) = delete;

    int Port() const { return _port; }
    bool IsV6() const { return _v6; }
    // Hands the descriptor over to the caller, who closes it.
    int Release();

private:
    int _socket = -1;
    int _port = 0;
    bool _v6 = false;
};

}  // namespace GmServer
