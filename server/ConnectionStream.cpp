/*
 * Feeds the HTTP library from one socket through a fixed buffer, with each wait bounded by a
 * deadline and cut short by the stop descriptor. WaitForRequest comes first, then BeginRequest
 * before the first read, because it sets the deadline and clears the budgets that reading spends.
 * A read refills an empty buffer through Fill, and Admit counts the bytes before they are copied
 * out. The first read failure stays in _failure across requests, so later reads fail as well and
 * MustClose stays true.
 */
#include "ConnectionStream.h"

#include <algorithm>
#include <cerrno>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace GmServer {
namespace {

// Chunk sizes and their line breaks come on top of the body; a client sending
// tiny chunks pays for its framing out of this allowance.
constexpr std::size_t FramingAllowance = 4096;
constexpr std::uint32_t EndOfHeaders = 0x0d0a0d0a;  // "\r\n\r\n"

// A family other than IPv6 is read as IPv4, so a zeroed address gives the all-zero IPv4 address
// and port 0.
void AddressOf(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    } else {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    }
    ip = text;
}

}  // namespace

ConnectionStream::ConnectionStream(int socket, int stopSignal, const HttpLimits& limits)
    : _socket(socket), _stopSignal(stopSignal), _limits(limits) {}

bool ConnectionStream::WaitForRequest() {
    // Bytes left in the buffer may already belong to the next request, and Fill would discard
    // them, so it runs only when the buffer is empty.
    return _begin < _end || Fill(Clock::now() + _limits.idleTimeout);
}

void ConnectionStream::BeginRequest() {
    _deadline = Clock::now() + _limits.requestTimeout;
    _inHeaders = true;
    _headerBytes = 0;
    _headerLines = 0;
    _lastFour = 0;
    _bodyBytes = 0;
    _answered = false;
}

ConnectionStream::Failure ConnectionStream::WaitUntil(short events,
                                                      Clock::time_point deadline) const {
    for (;;) {
        // Rounded up, so 0.3 ms left still polls for 1 ms instead of counting as timed out. One
        // poll lasts at most 60 seconds, which keeps the cast to int in range; the loop then
        // checks the clock again.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return Failure::TimedOut;
        }
        pollfd fds[] = {{_socket, events, 0}, {_stopSignal, POLLIN, 0}};
        const int ready = poll(fds, 2, static_cast<int>(std::min<long long>(left, 60'000)));
        if (ready < 0 && errno != EINTR) {
            return Failure::Closed;
        }
        if (ready > 0) {
            // The stop descriptor is looked at first, so a client that keeps sending cannot delay
            // the stop.
            if (fds[1].revents != 0) {
                return Failure::Stopped;
            }
            if (fds[0].revents != 0) {
                return Failure::None;
            }
        }
    }
}

bool ConnectionStream::Fill(Clock::time_point deadline) {
    _begin = _end = 0;
    for (;;) {
        if (const Failure failure = WaitUntil(POLLIN, deadline); failure != Failure::None) {
            _failure = failure;
            return false;
        }
        const ssize_t got = recv(_socket, _buffer.data(), _buffer.size(), MSG_DONTWAIT);
        if (got > 0) {
            _end = static_cast<std::size_t>(got);
            return true;
        }
        // Zero means the client closed its side. A would-block or interrupted call goes back to
        // waiting against the same deadline.
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            _failure = Failure::Closed;
            return false;
        }
    }
}

std::size_t ConnectionStream::Admit(std::size_t available) {
    std::size_t admitted = 0;
    // Byte by byte only until the blank line that ends the headers.
    while (_inHeaders && admitted < available) {
        const char c = _buffer[_begin + admitted++];
        // Shifting keeps just the last four bytes, so the end of the headers is recognised even
        // when it is split across two reads.
        _lastFour = (_lastFour << 8) | static_cast<unsigned char>(c);
        _headerLines += c == '\n' ? 1 : 0;
        // The request line and the blank line come on top of the header lines.
        if (++_headerBytes > _limits.maxHeaderBytes || _headerLines > _limits.maxHeaderLines + 2) {
            _failure = Failure::HeadersTooLarge;
            return 0;
        }
        _inHeaders = _lastFour != EndOfHeaders;
    }
    if (_inHeaders) {
        return admitted;
    }
    // Whatever follows the blank line in the same stretch already counts as body.
    const std::size_t body = available - admitted;
    // With maxBodyBytes at 1000 the budget is 2 * 1000 + 4096 = 6096 bytes; the stretch that would
    // pass it is refused whole.
    if (_bodyBytes + body > _limits.maxBodyBytes * 2 + FramingAllowance) {
        _failure = Failure::TooLarge;
        return 0;
    }
    _bodyBytes += body;
    return available;
}

bool ConnectionStream::is_readable() const {
    return _failure == Failure::None &&
           (_begin < _end || WaitUntil(POLLIN, _deadline) == Failure::None);
}

bool ConnectionStream::is_writable() const {
    // Uses a fresh time allowance instead of _deadline, so an answer can still be written after
    // the request itself ran out of time.
    return WaitUntil(POLLOUT, Clock::now() + _limits.requestTimeout) == Failure::None;
}

ssize_t ConnectionStream::read(char* data, std::size_t size) {
    if (_failure != Failure::None || (_begin == _end && !Fill(_deadline))) {
        return -1;
    }
    const std::size_t count = Admit(std::min(size, _end - _begin));
    if (_failure != Failure::None) {
        return -1;
    }
    std::copy_n(_buffer.data() + _begin, count, data);
    _begin += count;
    return static_cast<ssize_t>(count);
}

ssize_t ConnectionStream::write(const char* data, std::size_t size) {
    const Clock::time_point deadline = Clock::now() + _limits.requestTimeout;
    // Set before the first send, so an answer that breaks off midway still counts as begun.
    _answered = true;
    std::size_t sent = 0;
    while (sent < size) {
        // Sending is tried before waiting, so an answer that fits the socket's buffer goes out
        // even while the server is stopping.
        const ssize_t n = send(_socket, data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return -1;
        } else if (WaitUntil(POLLOUT, deadline) != Failure::None) {
            return -1;
        }
    }
    return static_cast<ssize_t>(sent);
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    getpeername(_socket, reinterpret_cast<sockaddr*>(&address), &length);
    AddressOf(address, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length);
    AddressOf(address, ip, port);
}

}  // namespace GmServer
