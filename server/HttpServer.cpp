/*
 * Accepts connections on the first event loop and deals them out over all loops, one thread each,
 * where each runs as its own coroutine. The set of open connections and the shutdown flag are
 * shared between those threads under a mutex; the acceptor and the shutdown timer are used from
 * the first loop once it runs. Bind must come before Run. A stop closes the acceptor and asks the
 * connections to finish; when the last has ended, the work guards are released and Run returns.
 */
#include "HttpServer.h"

#include <thread>
#include <vector>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "HttpConnection.h"
#include "ListenSocket.h"

namespace GmServer {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using namespace std::chrono_literals;

// One thread runs each: no locking between the threads of one loop.
std::vector<std::unique_ptr<asio::io_context>> MakeLoops(std::size_t count) {
    std::vector<std::unique_ptr<asio::io_context>> loops;
    for (std::size_t i = 0; i < count; ++i) {
        loops.push_back(std::make_unique<asio::io_context>(1));
    }
    return loops;
}

// A loop without work returns from run and would not serve connections given to it later; a guard
// counts as work until it is reset.
template <typename Loops>
auto GuardsOf(const Loops& loops) {
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    for (const auto& loop : loops) {
        guards.push_back(asio::make_work_guard(*loop));
    }
    return guards;
}

}  // namespace

// The guards, the acceptor and the timer are built from _loops, so _loops must stay declared
// before them.
HttpServer::HttpServer(GmService& service, const HttpLimits& limits, LogSink log,
                       const WebRoot* webRoot)
    : _service(service),
      _limits(limits),
      _log(std::move(log)),
      _webRoot(webRoot),
      _addressSlots(limits.maxConnectionsPerAddress),
      _loops(MakeLoops(limits.Threads())),
      _keepRunning(GuardsOf(_loops)),
      _acceptor(_loops.front()->get_executor()),
      _shutdownDeadline(_acceptor.get_executor()) {}

// Run has waited for every connection to end before it returned.
HttpServer::~HttpServer() = default;

int HttpServer::Bind(const std::string& host, int port) {
    ListenSocket listen(host, port, _limits.sharePort);
    const int bound = listen.Port();
    const tcp protocol = listen.IsV6() ? tcp::v6() : tcp::v4();
    // The port and address family are read before Release gives up the descriptor, which belongs
    // to the acceptor from here on.
    _acceptor.assign(protocol, listen.Release());
    return bound;
}

bool HttpServer::Run() {
    if (!_acceptor.is_open()) {
        return false;
    }
    asio::co_spawn(_acceptor.get_executor(), Accept(), asio::detached);
    std::vector<std::thread> helpers;
    // The first loop runs on the calling thread, so four loops need three helpers.
    for (std::size_t i = 1; i < _loops.size(); ++i) {
        helpers.emplace_back([this, i] { _loops[i]->run(); });
    }
    _loops.front()->run();
    for (std::thread& helper : helpers) {
        helper.join();
    }
    return !_acceptFailed;
}

// A stop before Run waits in the queue of the loop that Run starts.
void HttpServer::Stop() {
    asio::post(_acceptor.get_executor(), [this] { BeginShutdown(); });
}

void HttpServer::BeginShutdown() {
    boost::system::error_code ignored;
    // Ends the pending accept with operation_aborted, and with it the loop in Accept.
    _acceptor.close(ignored);
    std::lock_guard lock(_mutex);
    if (_shuttingDown) {
        return;
    }
    _shuttingDown = true;
    for (const auto& connection : _connections) {
        // Stop merely posts to the connection's loop, so calling it with _mutex held cannot run
        // into Ended, which takes the same lock.
        connection->Stop();
    }
    // With no connection left, no call of Ended would come to finish the shutdown.
    if (_connections.empty()) {
        FinishWhenIdle();
        return;
    }
    // What is still in flight past the deadline is cut off.
    _shutdownDeadline.expires_after(_limits.shutdownTimeout);
    _shutdownDeadline.async_wait([this](boost::system::error_code error) {
        // Set when FinishWhenIdle cancels the timer because everything ended in time.
        if (error) {
            return;
        }
        std::lock_guard lock(_mutex);
        for (const auto& connection : _connections) {
            connection->Close();
        }
    });
}

asio::awaitable<void> HttpServer::Accept() {
    const auto await = asio::as_tuple(asio::use_awaitable);
    asio::steady_timer pause(_acceptor.get_executor());
    while (_acceptor.is_open()) {
        std::size_t open = 0;
        {
            std::lock_guard lock(_mutex);
            open = _connections.size();
        }
        if (open >= _limits.maxConnections) {
            // Further clients wait in the listen queue until one leaves.
            pause.expires_after(5ms);
            co_await pause.async_wait(await);
            continue;
        }
        // Takes the loops in turn: with four, connections go to 0, 1, 2, 3, then 0 again. The new
        // socket is bound to that loop, while this coroutine stays on the first.
        asio::io_context& loop = *_loops[_nextLoop++ % _loops.size()];
        auto [error, socket] = co_await _acceptor.async_accept(loop.get_executor(), await);
        if (!error) {
            Start(std::move(socket));
        } else if (error == asio::error::no_descriptors) {
            // A passing lack of descriptors ends one connection, not the service.
            pause.expires_after(10ms);
            co_await pause.async_wait(await);
        } else if (error != asio::error::operation_aborted &&
                   error != asio::error::connection_aborted) {
            _acceptFailed = _acceptor.is_open();
            if (_acceptFailed) {
                Stop();
            }
        }
    }
}

void HttpServer::Start(tcp::socket socket) {
    boost::system::error_code error;
    const tcp::endpoint peer = socket.remote_endpoint(error);
    if (error) {
        return;
    }
    std::string address = peer.address().to_string();
    // The key is the address without its port. A slot taken here is given back in Ended, so each
    // path below has to lead there.
    if (!_addressSlots.TryTake(address)) {
        _metrics.CountRefusedConnection();
        return;  // closed with the socket
    }
    // Without it every answer waits for the peer's delayed ACK.
    socket.set_option(tcp::no_delay(true), error);
    auto connection = std::make_shared<HttpConnection>(
        std::move(socket), std::move(address),
        HttpConnection::Context{_service, _limits, _metrics, _log, _webRoot});
    {
        // Inserting and checking under one lock leaves no gap: either BeginShutdown finds the
        // connection in the set, or the flag is seen here and the connection is told to stop.
        std::lock_guard lock(_mutex);
        _connections.insert(connection);
        if (_shuttingDown) {
            connection->Stop();
        }
    }
    _metrics.ConnectionOpened();
    // The handler's shared pointer keeps the connection alive while Serve runs, and Ended is
    // called whether Serve returned or threw.
    asio::co_spawn(connection->Executor(), connection->Serve(),
                   [this, connection](const std::exception_ptr&) { Ended(connection); });
}

void HttpServer::Ended(const std::shared_ptr<HttpConnection>& connection) {
    _addressSlots.Give(connection->Peer());
    _metrics.ConnectionClosed();
    std::lock_guard lock(_mutex);
    _connections.erase(connection);
    // The last connection to leave completes a shutdown that BeginShutdown started.
    if (_shuttingDown && _connections.empty()) {
        FinishWhenIdle();
    }
}

void HttpServer::FinishWhenIdle() {
    // Ended may run on another loop's thread, so the work moves to the first loop, where the timer
    // belongs. Left pending, the timer would hold that loop, and so Run, until the shutdown
    // timeout.
    asio::post(_acceptor.get_executor(), [this] {
        _shutdownDeadline.cancel();
        for (WorkGuard& guard : _keepRunning) {
            guard.reset();
        }
    });
}

}  // namespace GmServer
