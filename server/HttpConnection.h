#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "HttpLimits.h"
#include "ServiceAnswer.h"

namespace GmServer {

class GmService;
class ServiceMetrics;
class WebRoot;

// One client connection, served by a coroutine on one loop's thread: reads
// each request within its deadline and byte budgets, judges what the headers
// show before reading the body, answers and logs one line per request.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    using LogSink = std::function<void(std::string_view line)>;
    struct Context {
        GmService& service;
        const HttpLimits& limits;
        ServiceMetrics& metrics;
        const LogSink& log;
        // The game's files, served on the paths that are not the service's own.
        const WebRoot* webRoot = nullptr;
    };

    // A fresh connection now and then costs little and bounds what one client
    // can pile up on its connection.
    static constexpr std::size_t RequestsPerConnection = 1000;

    HttpConnection(boost::asio::ip::tcp::socket socket, std::string peer, Context context);

    boost::asio::awaitable<void> Serve();
    // Safe from any thread: an idle connection closes now, a busy one after
    // the answer it is working on.
    void Stop();
    // Safe from any thread: closes now, whatever is in flight.
    void Close();
    const std::string& Peer() const { return _peer; }
    boost::asio::any_io_executor Executor() { return _socket.get_executor(); }

private:
    using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;
    using Error = boost::system::error_code;
    struct Exchange;

    boost::asio::awaitable<bool> WaitForRequest();
    // False when the connection cannot carry another request.
    boost::asio::awaitable<bool> ServeRequest(bool last);
    boost::asio::awaitable<void> Judge(Parser& parser, Exchange& exchange);
    boost::asio::awaitable<Error> ReadHead(Parser& parser);
    boost::asio::awaitable<Error> ReadBody(Parser& parser);
    boost::asio::awaitable<Error> ReadSome();
    boost::asio::awaitable<void> Write(const Exchange& exchange, bool keepAlive);
    boost::asio::awaitable<void> WriteFile(const Exchange& exchange, bool keepAlive);
    // After an answer that leaves a body unread: what the client still sends
    // is read and dropped for a while, or closing would reset the connection
    // and lose the answer.
    boost::asio::awaitable<void> Drain();
    // Cancels what the connection waits for once `after` has passed.
    void Arm(std::chrono::milliseconds after);
    ServiceAnswer ReadFailure(Error error, bool inBody) const;
    void Log(const Exchange& exchange, std::chrono::steady_clock::duration took) const;

    boost::asio::ip::tcp::socket _socket;
    std::string _peer;
    Context _context;
    boost::beast::flat_buffer _buffer;
    boost::asio::steady_timer _deadline;
    std::uint64_t _armed = 0;
    bool _timedOut = false;
    bool _idle = false;
    bool _stopping = false;
};

}  // namespace GmServer
