/*
 * Plays scripted replies over plain sockets, with one thread accepting connections and one worker
 * thread for each accepted connection. A worker reads the request, takes a reply through Next,
 * writes its bytes and filler, and then closes or holds the connection. The mutex guards the queue
 * and the default reply, which tests set while workers take them. _stopping is the shared signal
 * that ends the loops, so shutdown needs no wake-up call.
 */
#include "support/web/RawHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace WebTestSupport {

namespace {

// Upper bound on each poll, so a loop with nothing to do looks at _stopping again about every 20
// ms.
constexpr int kPollMs = 20;

// Whether the peer sent the whole request head and the body its Content-Length announced.
bool RequestComplete(const std::string& received) {
    const size_t headEnd = received.find("\r\n\r\n");
    if (headEnd == std::string::npos) {
        return false;
    }
    // Header names are case-insensitive, so the head is lowercased before the search.
    std::string head = received.substr(0, headEnd);
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    size_t length = 0;
    if (size_t at = head.find("content-length:"); at != std::string::npos) {
        // 15 is the length of "content-length:"; stoul skips the space after it and stops at the
        // line end.
        length = std::stoul(head.substr(at + 15));
    }
    // The 4 counts the blank-line separator: with headEnd at 60 and a length of 5, the request is
    // complete at 69 bytes. Without a Content-Length the head alone is enough.
    return received.size() >= headEnd + 4 + length;
}

}  // namespace

std::string RawHttpServer::Answer(const std::string& body, int status, size_t announced) {
    // The largest size_t stands for "not given". Answer("{}", 200, 10) announces 10 bytes but
    // carries 2, which leaves the client waiting for 8 more.
    const size_t length = announced == std::numeric_limits<size_t>::max() ? body.size() : announced;
    return "HTTP/1.1 " + std::to_string(status) +
           " Status\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(length) + "\r\n\r\n" + body;
}

RawHttpServer::RawHttpServer() {
    _listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (_listener < 0 ||
        bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(_listener, 16) != 0 ||
        getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("RawHttpServer: cannot listen on loopback");
    }
    _port = ntohs(address.sin_port);
    // The thread starts last, when the socket is already listening and _port is set.
    _acceptor = std::thread([this] { Accept(); });
}

RawHttpServer::~RawHttpServer() {
    _stopping = true;
    // The acceptor is joined first because it adds to _workers; after that the vector can no
    // longer change under the loop.
    _acceptor.join();
    for (auto& worker : _workers) {
        worker.join();
    }
    close(_listener);
}

std::string RawHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

void RawHttpServer::Queue(Reply reply) {
    std::lock_guard lock(_mutex);
    _queued.push_back(std::move(reply));
}

void RawHttpServer::SetDefault(Reply reply) {
    std::lock_guard lock(_mutex);
    _default = std::move(reply);
}

RawHttpServer::Reply RawHttpServer::Next() {
    std::lock_guard lock(_mutex);
    if (_queued.empty()) {
        // The default is copied and not used up, so it serves every connection that finds the
        // queue empty. If none was set, it is an empty reply that just closes.
        return _default;
    }
    Reply reply = std::move(_queued.front());
    _queued.pop_front();
    return reply;
}

void RawHttpServer::Accept() {
    while (!_stopping) {
        pollfd waiting{_listener, POLLIN, 0};
        if (poll(&waiting, 1, kPollMs) <= 0) {
            continue;
        }
        const int connection = accept(_listener, nullptr, nullptr);
        if (connection >= 0) {
            _workers.emplace_back([this, connection] { Serve(connection); });
        }
    }
}

void RawHttpServer::Serve(int connection) {
    // Read the request first, so that the client is listening when the reply starts.
    std::string received;
    char buffer[4096];
    while (!_stopping && !RequestComplete(received)) {
        pollfd readable{connection, POLLIN, 0};
        if (poll(&readable, 1, kPollMs) <= 0) {
            continue;
        }
        const ssize_t got = recv(connection, buffer, sizeof(buffer), 0);
        // A client that leaves before its request is complete takes no reply from the queue.
        if (got <= 0) {
            close(connection);
            return;
        }
        received.append(buffer, static_cast<size_t>(got));
    }
    const Reply reply = Next();
    ++_answered;

    // Writes the bytes while the client takes them; false once it has gone or we stop.
    auto write = [&](const char* data, size_t size) {
        while (size > 0 && !_stopping) {
            pollfd writable{connection, POLLOUT, 0};
            if (poll(&writable, 1, kPollMs) <= 0) {
                continue;
            }
            // MSG_NOSIGNAL turns a write to a closed connection into an error result, where
            // SIGPIPE would by default end the whole test process. send may take only part of the
            // data, so the pointer and size move on by what it accepted.
            const ssize_t sent = send(connection, data, size, MSG_NOSIGNAL);
            if (sent <= 0) {
                return false;
            }
            data += sent;
            size -= static_cast<size_t>(sent);
        }
        return size == 0;
    };
    bool open = write(reply.bytes.data(), reply.bytes.size());
    const std::string filler(64 * 1024, 'x');
    // A filler of 150000 bytes goes out as 65536, 65536 and 18928. For Endless, `left` is never
    // reduced, so only a failed write ends the loop.
    for (size_t left = reply.fillerBytes; open && left > 0;) {
        const size_t chunk = std::min(left, filler.size());
        open = write(filler.data(), chunk);
        if (reply.fillerBytes != Endless) {
            left -= chunk;
        }
    }
    // Holding ends when the client hangs up or the server stops.
    while (open && reply.then == Then::Hold && !_stopping) {
        pollfd closed{connection, POLLIN, 0};
        // Bytes that still arrive are read and dropped; a result of 0 or less means the client is
        // gone.
        if (poll(&closed, 1, kPollMs) > 0 && recv(connection, buffer, sizeof(buffer), 0) <= 0) {
            break;
        }
    }
    close(connection);
}

}  // namespace WebTestSupport
