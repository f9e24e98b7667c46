#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace ServerTests {

// A client socket that sends whatever bytes a test writes, polite or not, and
// reads the one answer that comes back.
class RawConnection {
public:
    struct Answer {
        int status = 0;
        std::string headers;  // lower-cased
        std::string body;
        nlohmann::json json;  // discarded when the body is not JSON

        // 999 stands both for a body that is not an object and for an object without the member.
        int Code() const { return json.is_object() ? json.value("ServerReturnCode", 999) : 999; }
    };

    // From `source` when given: any 127.x.y.z is this machine too, so a test
    // can speak from several addresses. A `receiveBuffer` in bytes keeps the
    // kernel from taking much of an answer that the test does not read.
    explicit RawConnection(int port, const char* source = nullptr, int receiveBuffer = 0)
        : _socket(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        if (receiveBuffer > 0) {
            setsockopt(_socket, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        }
        if (source) {
            sockaddr_in from{};
            from.sin_family = AF_INET;
            inet_pton(AF_INET, source, &from.sin_addr);
            if (bind(_socket, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
                close(_socket);
                throw std::runtime_error("cannot bind the source address");
            }
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(_socket);
            throw std::runtime_error("cannot connect");
        }
    }
    ~RawConnection() { close(_socket); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // False once the server has stopped taking bytes (closed or reset).
    bool Send(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE
            // would end the test process. One call may take only part of the bytes, hence the
            // loop.
            const ssize_t n = send(_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Sends without waiting; the count of bytes the kernel took.
    std::size_t SendSome(const std::string& bytes) {
        const ssize_t n = send(_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        // 0 means a full buffer or a failed connection alike.
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }

    // Closes only the sending half, so the answer can still be read.
    void EndSending() { shutdown(_socket, SHUT_WR); }

    bool Readable(std::chrono::milliseconds wait) const {
        pollfd fd{_socket, POLLIN, 0};
        // poll also reports a hangup or an error, so true means that recv will not block, not that
        // there is data.
        return poll(&fd, 1, static_cast<int>(wait.count())) > 0;
    }

    // The next answer, or nothing when none comes within `wait` or the
    // connection ends first. The answer to a HEAD request (`headOnly`) has no
    // body, whatever its Content-Length says.
    std::optional<Answer> Read(std::chrono::milliseconds wait = std::chrono::seconds(5),
                               bool headOnly = false) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            if (const auto answer = Parse(headOnly)) {
                return answer;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !Readable(left)) {
                return std::nullopt;
            }
            char buffer[16 * 1024];
            const ssize_t got = recv(_socket, buffer, sizeof buffer, 0);
            if (got <= 0) {
                return std::nullopt;
            }
            _received.append(buffer, static_cast<std::size_t>(got));
        }
    }

    // True when the server closes the connection within `wait`.
    bool ClosedWithin(std::chrono::milliseconds wait) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        char buffer[4096];
        while (std::chrono::steady_clock::now() < deadline) {
            if (!Readable(std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now()))) {
                return false;
            }
            // 0 is an orderly close and a negative result an error such as a reset; both count as
            // closed.
            if (recv(_socket, buffer, sizeof buffer, 0) <= 0) {
                return true;
            }
        }
        return false;
    }

private:
    std::optional<Answer> Parse(bool headOnly) {
        const std::size_t headersEnd = _received.find("\r\n\r\n");
        if (headersEnd == std::string::npos) {
            return std::nullopt;
        }
        std::string headers = _received.substr(0, headersEnd);
        for (char& c : headers) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        const std::size_t lengthAt = headers.find("content-length:");
        const std::size_t length = lengthAt == std::string::npos || headOnly
                                       ? 0
                                       : std::stoul(headers.substr(lengthAt + 15));
        if (_received.size() < headersEnd + 4 + length) {
            return std::nullopt;
        }
        Answer answer;
        answer.status = std::stoi(_received.substr(9, 3));
        answer.headers = headers;
        answer.body = _received.substr(headersEnd + 4, length);
        answer.json = nlohmann::json::parse(answer.body, nullptr, false);
        _received.erase(0, headersEnd + 4 + length);
        return answer;
    }

    int _socket;
    std::string _received;
};

}  // namespace ServerTests
