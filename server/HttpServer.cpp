/*
 * Runs an accept loop that gives each connection its own thread, and ends it all through one
 * eventfd. Stop writes to that descriptor and nothing here reads it back, so it stays readable for
 * each later poll. _mutex guards the connection list and the done flags: Serve sets done once its
 * socket is closed, and Run joins and erases such entries when it needs a slot or is ending. Bind
 * has to come before Run, which otherwise returns false at once.
 */
#include "HttpServer.h"

#include <cerrno>
#include <stdexcept>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ConnectionStream.h"
#include "ListenSocket.h"
#include "ServiceRoutes.h"

namespace GmServer {
namespace {

// After refusing a request whose body stays unread, what the client still
// sends is drained for this long before closing, or the close would reset the
// connection and lose the answer.
constexpr std::size_t LingerBytes = 1 << 20;

// Ends the sending side first, so the peer sees the end of the answer, then reads until the peer
// closes, the time is up or 1 MiB is drained. The socket is closed in every case.
void CloseAfterDraining(int socket, std::chrono::milliseconds linger) {
    shutdown(socket, SHUT_WR);
    const auto deadline = std::chrono::steady_clock::now() + linger;
    char discard[16 * 1024];
    for (std::size_t drained = 0; drained < LingerBytes;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd fd{socket, POLLIN, 0};
        if (left <= 0 || poll(&fd, 1, static_cast<int>(left)) <= 0) {
            break;
        }
        const ssize_t got = recv(socket, discard, sizeof discard, MSG_DONTWAIT);
        if (got <= 0) {
            break;
        }
        drained += static_cast<std::size_t>(got);
    }
    close(socket);
}

}  // namespace

HttpServer::HttpServer(GmService& service, const HttpLimits& limits, LogSink log)
    : _limits(limits),
      _routes(std::make_unique<ServiceRoutes>(service, limits, std::move(log))),
      _stopSignal(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (_stopSignal < 0) {
        throw std::runtime_error("cannot create the stop signal");
    }
}

// Run has waited for every connection to end before it returned.
HttpServer::~HttpServer() {
    close(_stopSignal);
}

int HttpServer::Bind(const std::string& host, int port) {
    _listen = std::make_unique<ListenSocket>(host, port);
    return _listen->Port();
}

bool HttpServer::Run() {
    bool accepting = _listen != nullptr;
    while (accepting) {
        pollfd fds[] = {{_listen->Descriptor(), POLLIN, 0}, {_stopSignal, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) {
            accepting = false;
            break;
        }
        if (fds[1].revents != 0) {
            break;
        }
        // The array is rebuilt with zero revents each turn, so an interrupted poll ends up here
        // and is simply repeated.
        if (fds[0].revents == 0) {
            continue;
        }
        const int socket = accept4(_listen->Descriptor(), nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) {
            // A client that left before being accepted, or a passing lack of
            // descriptors, ends one connection, not the service.
            if (errno == EMFILE || errno == ENFILE) {
                // The connection stays in the listen queue and poll would report it again at once,
                // so the pause keeps the loop from spinning.
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            continue;
        }
        const int yes = 1;
        // Without it every answer waits for the peer's delayed ACK (about 26 ms).
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        std::unique_lock lock(_mutex);
        // Finished connections are reaped inside the condition so that their slots are free before
        // the list is counted.
        _connectionEnded.wait(lock, [&] {
            ReapEnded();
            pollfd stop{_stopSignal, POLLIN, 0};
            return _connections.size() < _limits.maxConnections || poll(&stop, 1, 0) > 0;
        });
        // The wait above also ends on Stop. The new socket has no thread to close it yet, so it is
        // closed here.
        if (poll(fds + 1, 1, 0) > 0) {
            close(socket);
            break;
        }
        Connection& connection = _connections.emplace_back();
        // The lock is still held, so Serve cannot set done before the thread is stored, and
        // ReapEnded cannot join an unassigned one. List elements keep their address, so the
        // reference stays valid as others come and go.
        connection.thread = std::thread([this, socket, &connection] { Serve(socket, connection); });
    }
    std::unique_lock lock(_mutex);
    _connectionEnded.wait(lock, [&] {
        ReapEnded();
        return _connections.empty();
    });
    return accepting;
}

void HttpServer::Stop() {
    const std::uint64_t one = 1;
    // The write must precede the lock: a waiter that tested its condition just before it is asleep
    // by the time the mutex is free, so the notify reaches it.
    [[maybe_unused]] const ssize_t written = write(_stopSignal, &one, sizeof one);
    // Wakes an accept loop waiting for a free connection slot.
    std::lock_guard lock(_mutex);
    _connectionEnded.notify_all();
}

void HttpServer::Serve(int socket, Connection& connection) {
    ConnectionStream stream(socket, _stopSignal, _limits);
    bool open = true;
    for (std::size_t served = 0; open && stream.WaitForRequest(); ++served) {
        stream.BeginRequest();
        open = _routes->Answer(stream, served + 1 == ServiceRoutes::RequestsPerConnection);
    }
    using Failure = ConnectionStream::Failure;
    const Failure failure = stream.ReadFailure();
    const bool clientGone =
        failure == Failure::Closed || failure == Failure::Stopped || failure == Failure::TimedOut;
    // Draining helps only a client that is still there to read its answer. With the default limits
    // it lasts at most 1000 ms.
    if (stream.MustClose() && !clientGone) {
        CloseAfterDraining(socket,
                           std::min(_limits.requestTimeout, std::chrono::milliseconds(1000)));
    } else {
        close(socket);
    }
    std::lock_guard lock(_mutex);
    connection.done = true;
    _connectionEnded.notify_all();
}

void HttpServer::ReapEnded() {
    for (auto it = _connections.begin(); it != _connections.end();) {
        if (it->done) {
            it->thread.join();
            it = _connections.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace GmServer
