#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include <httplib.h>

#include "HttpLimits.h"

namespace GmServer {

// One client connection as the HTTP library reads and writes it. Each request
// gets a deadline from its first byte and a budget of bytes, headers counted
// apart from the body, so that neither a slow client nor an endless one holds
// the connection's thread longer than the limits say.
class ConnectionStream : public httplib::Stream {
public:
    enum class Failure {
        None,
        Closed,           // the client hung up
        Stopped,          // the server is stopping
        TimedOut,         // the request took longer than its deadline
        HeadersTooLarge,  // request line and headers over their limits
        TooLarge,         // more bytes than any acceptable body takes
    };

    // `stopSignal` is a descriptor that turns readable when the server stops.
    ConnectionStream(int socket, int stopSignal, const HttpLimits& limits);

    // Waits up to the idle timeout for the next request to begin.
    bool WaitForRequest();
    // Starts the deadline and the budgets of the request that has begun.
    void BeginRequest();
    Failure ReadFailure() const { return _failure; }
    // The rest of the request stays unread: the connection cannot carry another.
    void CloseAfterResponse() { _closeAfterResponse = true; }
    bool MustClose() const { return _closeAfterResponse || _failure != Failure::None; }
    // Whether any of the answer to the current request has been written.
    bool Answered() const { return _answered; }

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* data, std::size_t size) override;
    ssize_t write(const char* data, std::size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    int socket() const override { return _socket; }

private:
    using Clock = std::chrono::steady_clock;

    // Waits until the socket is ready for `events` or the deadline passes.
    Failure WaitUntil(short events, Clock::time_point deadline) const;
    bool Fill(Clock::time_point deadline);
    // How many of the next `available` buffered bytes may be handed out.
    std::size_t Admit(std::size_t available);

    int _socket;
    int _stopSignal;
    HttpLimits _limits;
    std::array<char, 16 * 1024> _buffer{};
    std::size_t _begin = 0;
    std::size_t _end = 0;
    Clock::time_point _deadline;
    bool _inHeaders = true;
    std::size_t _headerBytes = 0;
    std::size_t _headerLines = 0;
    std::uint32_t _lastFour = 0;
    std::size_t _bodyBytes = 0;
    Failure _failure = Failure::None;
    bool _closeAfterResponse = false;
    bool _answered = false;
};

}  // namespace GmServer
