/*
 * Runs one client connection as a coroutine: it waits for bytes, parses a request's head, settles
 * the answer from the head or, where the service needs it, from the body too, then logs, counts
 * and writes that answer and starts over while the connection may be kept. One buffer serves all
 * requests, so bytes that arrive early for the next one stay in it. One timer bounds the socket
 * waits: on expiry it sets a flag and cancels the pending operation, and the flag tells a timeout
 * from a cancel by the server. Calls from other threads only post to the socket's executor.
 */
#include "HttpConnection.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

#include <fmt/format.h>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/write.hpp>
#include <unistd.h>

#include "GmService.h"
#include "LogEscape.h"
#include "RequestChecks.h"
#include "ServiceMetrics.h"
#include "WebRoot.h"

namespace GmServer {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using namespace std::chrono_literals;

// Operations hand back their error as a value instead of throwing, so a client that leaves is an
// ordinary result here.
constexpr auto Await = asio::as_tuple(asio::use_awaitable);
constexpr std::size_t ReadChunk = 16 * 1024;
// The request line and headers, then room for one read of the body; a chunk
// header that does not fit is refused as malformed.
constexpr std::size_t BufferBytes = 64 * 1024;
// Chunk sizes and their line breaks come on top of the body; a client sending
// tiny chunks pays for its framing out of this allowance.
constexpr std::size_t FramingAllowance = 4096;
// What is drained after refusing a request whose body stays unread.
constexpr std::size_t LingerBytes = 1 << 20;
constexpr auto LingerTime = 1000ms;
// A file goes out in pieces of this size, each within the request deadline.
constexpr std::size_t FileChunk = 64 * 1024;

bool IsOperatorPath(std::string_view path) {
    return path == "/healthz" || path == "/metrics";
}

}  // namespace

// What is settled about one request, filled by ServeRequest and Judge and read by Log, Write and
// Drain. The dashes are what the log shows when the head could not be parsed.
struct HttpConnection::Exchange {
    std::string method = "-";
    std::string path = "-";
    ServiceAnswer answer;
    std::string contentType = "application/json";
    std::string allow;
    // The connection cannot carry another request after this answer.
    bool close = false;
    // Close only after draining what the client still sends.
    bool drain = false;
    // A HEAD request: the answer's headers without its body.
    bool headOnly = false;
    // Set for answers from the web root, a 304 included. Write then takes the WriteFile path and
    // leaves the answer's body and contentType unused.
    std::optional<WebFile> file;
};

// The timer takes its executor from _socket, so _socket must stay declared before _deadline.
// Sharing the executor also puts the timer's handler on the same loop as the coroutine.
HttpConnection::HttpConnection(asio::ip::tcp::socket socket, std::string peer, Context context)
    : _socket(std::move(socket)),
      _peer(std::move(peer)),
      _context(context),
      _buffer(BufferBytes),
      _deadline(_socket.get_executor()) {}

asio::awaitable<void> HttpConnection::Serve() {
    for (std::size_t served = 0; served < RequestsPerConnection; ++served) {
        // The flag is true for the request at served == 999, so that its answer already announces
        // the close.
        if (!co_await WaitForRequest() ||
            !co_await ServeRequest(served + 1 == RequestsPerConnection)) {
            break;
        }
    }
    // The pending wait holds a shared pointer to this connection; without the cancel the object
    // would live on until the timer ran out.
    _deadline.cancel();
    Error ignored;
    _socket.close(ignored);
}

void HttpConnection::Stop() {
    asio::post(_socket.get_executor(), [self = shared_from_this()] {
        self->_stopping = true;
        // Only a connection between requests is cancelled. A busy one sees _stopping when
        // ServeRequest decides on keep-alive, or at the top of WaitForRequest if the stop comes
        // after that.
        if (self->_idle) {
            Error ignored;
            self->_socket.cancel(ignored);
        }
    });
}

void HttpConnection::Close() {
    asio::post(_socket.get_executor(), [self = shared_from_this()] {
        Error ignored;
        // Pending socket operations end with operation_aborted while _timedOut is false, which
        // ServeRequest takes during the head as a reason to leave without an answer.
        self->_socket.close(ignored);
    });
}

// Replaces the deadline in force, so there is a single one at a time. It ends socket operations
// only: a wait for the service is not interrupted by it.
void HttpConnection::Arm(std::chrono::milliseconds after) {
    _timedOut = false;
    _deadline.expires_after(after);
    // A wait that a later Arm replaced may still complete without an error;
    // only the latest one counts.
    _deadline.async_wait([self = shared_from_this(), armed = ++_armed](Error error) {
        // If wait 1 has expired but its handler is still queued when Arm runs again, _armed is 2
        // by the time that handler compares its 1, and it does nothing.
        if (!error && armed == self->_armed) {
            self->_timedOut = true;
            self->_socket.cancel(error);
        }
    });
}

asio::awaitable<HttpConnection::Error> HttpConnection::ReadSome() {
    // A full buffer has to be reported here, because prepare throws when asked to go past
    // max_size.
    if (_buffer.size() >= _buffer.max_size()) {
        co_return asio::error::no_buffer_space;
    }
    // With 60 KiB of the 64 KiB in use, this asks for 4 KiB instead of 16.
    const std::size_t room = std::min(ReadChunk, _buffer.max_size() - _buffer.size());
    const auto [error, got] = co_await _socket.async_read_some(_buffer.prepare(room), Await);
    _buffer.commit(got);
    co_return error;
}

asio::awaitable<bool> HttpConnection::WaitForRequest() {
    if (_stopping) {
        co_return false;
    }
    // These bytes came in behind the previous request. Reading first could wait for a client that
    // has already sent all it means to.
    if (_buffer.size() > 0) {
        co_return true;
    }
    // True just around this read, so that Stop can end the wait without cutting into a request.
    // End of stream, the idle deadline and a stop all come back as an error, and so as false.
    _idle = true;
    Arm(_context.limits.idleTimeout);
    const Error error = co_await ReadSome();
    _idle = false;
    co_return !error;
}

// Feeds the buffer to the parser until the head is complete, reading more whenever it runs short.
// Body bytes that arrived along with the head stay in the buffer for ReadBody.
asio::awaitable<HttpConnection::Error> HttpConnection::ReadHead(Parser& parser) {
    for (;;) {
        if (_buffer.size() > 0) {
            Error error;
            const std::size_t used = parser.put(_buffer.data(), error);
            // A declared length too large for 64 bits is reported by the parser as a bad one;
            // turned into body_limit, it is answered as too large, not as malformed. The check
            // looks at the buffered bytes, so it must run before consume.
            if (error == http::error::bad_content_length &&
                DeclaresLengthPast64Bits(
                    {static_cast<const char*>(_buffer.data().data()), _buffer.size()})) {
                error = http::error::body_limit;
            }
            _buffer.consume(used);
            if (parser.is_header_done()) {
                co_return Error{};
            }
            // need_more is no failure; it only asks for another read.
            if (error && error != http::error::need_more) {
                co_return error;
            }
        }
        if (const Error error = co_await ReadSome()) {
            co_return error;
        }
    }
}

asio::awaitable<HttpConnection::Error> HttpConnection::ReadBody(Parser& parser) {
    // By default 65536 * 2 + 4096 = 135168 bytes. A one-byte chunk such as "1", CRLF, "a", CRLF
    // takes 6 bytes on the wire, so a client sending only those is refused after some 22,500 bytes
    // of body.
    const std::size_t wireBudget = _context.limits.maxBodyBytes * 2 + FramingAllowance;
    parser.eager(true);
    // Puts back a limit that ServeRequest lifted for the head. It counts the decoded body, while
    // `wire` below counts the chunk framing as well.
    parser.body_limit(_context.limits.maxBodyBytes);
    for (std::size_t wire = 0;;) {
        // A request without a body is done with its head; reading on would wait for bytes that
        // need not come.
        if (parser.is_done()) {
            co_return Error{};
        }
        if (_buffer.size() > 0) {
            Error error;
            const std::size_t used = parser.put(_buffer.data(), error);
            _buffer.consume(used);
            wire += used;
            if (wire > wireBudget) {
                co_return http::error::body_limit;
            }
            if (error && error != http::error::need_more) {
                co_return error;
            }
            if (parser.is_done()) {
                co_return Error{};
            }
        }
        if (const Error error = co_await ReadSome()) {
            co_return error;
        }
    }
}

ServiceAnswer HttpConnection::ReadFailure(Error error, bool inBody) const {
    // Has to come first: a read cut off by the deadline reports only operation_aborted, which
    // would otherwise pass for a malformed request.
    if (_timedOut) {
        return ServiceAnswer::Rejection(ReturnCode::RequestTimeout, "Request took too long");
    }
    if (error == http::error::header_limit) {
        return ServiceAnswer::Rejection(ReturnCode::HeadersTooLarge,
                                        "Request line and headers too large");
    }
    if (error == http::error::body_limit) {
        return ServiceAnswer::Rejection(
            ReturnCode::BodyTooLarge,
            fmt::format("Request body over {} bytes", _context.limits.maxBodyBytes));
    }
    // These header errors concern the body's length or framing, so they get the same code as a
    // failure inside the body.
    if (inBody || error == http::error::bad_content_length ||
        error == http::error::multiple_content_length ||
        error == http::error::bad_transfer_encoding) {
        return ServiceAnswer::Rejection(ReturnCode::MalformedBody, "Malformed request body");
    }
    return ServiceAnswer::Rejection(ReturnCode::BadRequest,
                                    fmt::format("Malformed HTTP request ({})", error.message()));
}

// Picks the answer by path: the operator's pages, then the web root, then the service. Only the
// last reads a body; the branches that return before it set close and drain if one was announced,
// since its bytes would otherwise be parsed as the next request.
asio::awaitable<void> HttpConnection::Judge(Parser& parser, Exchange& exchange) {
    const RequestHead& head = parser.get().base();
    exchange.method = std::string(head.method_string());
    exchange.path = RequestPath(head.target());
    exchange.headOnly = head.method() == http::verb::head;
    // A chunked body has no length to look at, so the header alone counts. "Content-Length: 0" is
    // no body and lets the connection be kept.
    const bool hasBody =
        head.count(http::field::transfer_encoding) > 0 || parser.content_length().value_or(0) > 0;
    if (IsOperatorPath(exchange.path)) {
        // Read without a body; one sent anyway is left unread.
        exchange.close = exchange.drain = hasBody;
        exchange.contentType = "text/plain; version=0.0.4; charset=utf-8";
        if (head.method() != http::verb::get) {
            exchange.answer =
                ServiceAnswer::Rejection(ReturnCode::MethodNotAllowed, "Only GET is accepted");
            exchange.contentType = "application/json";
            exchange.allow = "GET";
        } else if (exchange.path == "/metrics") {
            exchange.answer.body = _context.metrics.Render();
        } else if (co_await _context.service.Healthy()) {
            exchange.answer.body = "ok\n";
        } else {
            exchange.answer.httpStatus = 503;
            exchange.answer.body = "store unavailable\n";
        }
        co_return;
    }
    if (_context.webRoot && !GmService::IsKnownPath(exchange.path)) {
        // Read without a body, like the operator's paths.
        exchange.close = exchange.drain = hasBody;
        auto found = _context.webRoot->Find(head);
        if (auto* file = std::get_if<WebFile>(&found)) {
            // The status goes into the answer even though a file is sent, because Log and
            // CountRequest read it from there.
            exchange.answer.httpStatus = file->notModified ? 304 : 200;
            exchange.file = std::move(*file);
        } else {
            exchange.answer = std::get<ServiceAnswer>(std::move(found));
            if (exchange.answer.code == ReturnCode::MethodNotAllowed) {
                exchange.allow = WebRoot::Allow;
            }
        }
        co_return;
    }
    if (auto refusal = RefusalBeforeBody(head, exchange.path, _context.limits.maxBodyBytes,
                                         _context.limits.maxHeaderLines)) {
        exchange.answer = std::move(*refusal);
        exchange.allow = exchange.answer.code == ReturnCode::MethodNotAllowed ? "POST" : "";
        exchange.close = true;
        exchange.drain = hasBody;
        co_return;
    }
    // Such a client may hold its body back until this interim line arrives. It goes out only after
    // the head has passed the checks, so a refused body need not be sent at all.
    if (parser.get()[http::field::expect] == "100-continue") {
        constexpr std::string_view Continue = "HTTP/1.1 100 Continue\r\n\r\n";
        co_await asio::async_write(_socket, asio::buffer(Continue), Await);
    }
    if (const Error error = co_await ReadBody(parser)) {
        exchange.answer = ReadFailure(error, true);
        // After a failed body nothing shows where the next request would begin. A client that ran
        // out of time gets no further time for draining.
        exchange.close = true;
        exchange.drain = !_timedOut;
        co_return;
    }
    // The body lives in the parser, which ServeRequest's frame keeps until the answer is written.
    exchange.answer = co_await _context.service.Handle(exchange.path, parser.get().body());
    if (exchange.answer.storeFailed) {
        _context.metrics.CountStoreError();
    }
}

asio::awaitable<bool> HttpConnection::ServeRequest(bool last) {
    const auto started = std::chrono::steady_clock::now();
    Arm(_context.limits.requestTimeout);
    // A parser handles one message, so each request gets its own; what carries over is _buffer.
    Parser parser;
    parser.header_limit(static_cast<std::uint32_t>(_context.limits.maxHeaderBytes));
    // The declared length is judged with the other headers, by the service's rules.
    parser.body_limit(boost::none);
    parser.eager(false);
    Exchange exchange;
    if (const Error error = co_await ReadHead(parser)) {
        if (error == asio::error::operation_aborted && !_timedOut) {
            co_return false;  // stopped or closed by the server
        }
        exchange.answer = ReadFailure(error, false);
        exchange.close = true;
        // After end of stream the client sends nothing more, so there is nothing to drain.
        exchange.drain = !_timedOut && error != asio::error::eof;
    } else {
        co_await Judge(parser, exchange);
    }
    // Worked out after Judge, so a stop that arrived meanwhile counts. is_done guards against
    // unread body bytes being taken for a request.
    const bool keepAlive =
        !exchange.close && !last && !_stopping && parser.is_done() && parser.get().keep_alive();
    // Counted before the answer leaves, so that a client that has its answer
    // finds it in the log and the metrics.
    const auto took = std::chrono::steady_clock::now() - started;
    Log(exchange, took);
    _context.metrics.CountRequest(exchange.path, exchange.answer.httpStatus, took);
    co_await Write(exchange, keepAlive);
    if (exchange.drain) {
        co_await Drain();
    }
    co_return keepAlive;
}

asio::awaitable<void> HttpConnection::Write(const Exchange& exchange, bool keepAlive) {
    if (exchange.file) {
        co_await WriteFile(exchange, keepAlive);
        co_return;
    }
    http::response<http::string_body> response(
        static_cast<http::status>(exchange.answer.httpStatus), 11);
    response.set(http::field::content_type, exchange.contentType);
    if (!exchange.allow.empty()) {
        response.set(http::field::allow, exchange.allow);
    }
    response.keep_alive(keepAlive);
    response.body() = exchange.answer.body;
    // Sets Content-Length from the body, so it must follow the assignment above.
    response.prepare_payload();
    // Writing starts on a fresh deadline, whatever reading and handling used up.
    Arm(_context.limits.requestTimeout);
    if (exchange.headOnly) {
        // Only the head is sent, with the length of the body it leaves out.
        http::response_serializer<http::string_body> serializer(response);
        co_await http::async_write_header(_socket, serializer, Await);
    } else {
        co_await http::async_write(_socket, response, Await);
    }
}

asio::awaitable<void> HttpConnection::WriteFile(const Exchange& exchange, bool keepAlive) {
    const WebFile& file = *exchange.file;
    http::response<http::empty_body> response(
        static_cast<http::status>(exchange.answer.httpStatus), 11);
    response.set(http::field::etag, file.etag);
    response.set(http::field::cache_control, WebRoot::CacheControl);
    response.set(http::field::vary, "Accept-Encoding");
    if (!file.notModified) {
        response.set(http::field::content_type, file.contentType);
        response.set("X-Content-Type-Options", "nosniff");
        if (!file.contentEncoding.empty()) {
            response.set(http::field::content_encoding, file.contentEncoding);
        }
        // The response type has no body of its own, so the length is stated by hand and the loop
        // below has to deliver exactly that many bytes.
        response.content_length(file.size);
    }
    response.keep_alive(keepAlive);
    http::response_serializer<http::empty_body> serializer(response);
    Arm(_context.limits.requestTimeout);
    if (const auto [error, ignored] = co_await http::async_write_header(_socket, serializer, Await);
        error || file.notModified || exchange.headOnly) {
        co_return;
    }
    // Each piece has the whole request deadline: a slow phone on a long file
    // keeps going while it reads, one that stops reading is cut off. Once the
    // length is promised, an answer that cannot be finished (the file shrank
    // under us, the client stalled or left) closes the connection.
    std::vector<char> chunk(FileChunk);
    for (std::uint64_t sent = 0; sent < file.size;) {
        // Reads at an explicit offset, independent of the descriptor's position. A file of 150000
        // bytes goes out as 65536, 65536 and 18928; a short read just moves `sent` on by less.
        const ssize_t got = pread(file.file.Get(), chunk.data(),
                                  std::min<std::uint64_t>(chunk.size(), file.size - sent),
                                  static_cast<off_t>(sent));
        // Both a read error (-1) and an early end of file (0) become eof, so the cast of `got`
        // below sees positive values only.
        Error error = got > 0 ? Error{} : asio::error::make_error_code(asio::error::eof);
        if (!error) {
            Arm(_context.limits.requestTimeout);
            std::tie(error, std::ignore) = co_await asio::async_write(
                _socket, asio::buffer(chunk.data(), static_cast<std::size_t>(got)), Await);
        }
        if (error) {
            // ServeRequest may still return true after this; the next read on the closed socket
            // then fails and ends Serve.
            _socket.close(error);
            co_return;
        }
        sent += static_cast<std::uint64_t>(got);
    }
}

asio::awaitable<void> HttpConnection::Drain() {
    Error error;
    // Tells the client that the answer is complete, so it must come after Write.
    _socket.shutdown(asio::ip::tcp::socket::shutdown_send, error);
    // Armed once for the whole loop, so a client that trickles bytes cannot stretch it. With the
    // default limits this is 1000 ms.
    Arm(std::min(_context.limits.requestTimeout, std::chrono::milliseconds(LingerTime)));
    for (std::size_t drained = 0; !error && drained < LingerBytes;) {
        // Empties the buffer so that its size after the read is what just arrived. Left to grow,
        // it would be full at 64 KiB, well short of LingerBytes.
        _buffer.clear();
        error = co_await ReadSome();
        drained += _buffer.size();
    }
    _buffer.clear();
}

void HttpConnection::Log(const Exchange& exchange, std::chrono::steady_clock::duration took) const {
    if (!_context.log) {
        return;
    }
    const ServiceAnswer& answer = exchange.answer;
    std::string line = fmt::format("{} {} {} {} code {} {:.2f} ms", _peer, exchange.method,
                                   exchange.path, answer.httpStatus, static_cast<int>(answer.code),
                                   std::chrono::duration<double, std::milli>(took).count());
    if (!answer.error.empty()) {
        line += ": " + answer.error;
    }
    // Escaped as a whole, since the method and path in it come from the client.
    _context.log(EscapeForLog(line));
}

}  // namespace GmServer
