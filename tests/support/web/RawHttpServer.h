#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace WebTestSupport {

// A server on 127.0.0.1 that answers each connection with exactly the bytes a test
// scripts, for answers no well-behaved HTTP library would send: a Content-Length larger
// than the body, a body that never ends, a connection held open. Each connection takes
// the next queued reply, or the default one.
class RawHttpServer {
public:
    enum class Then { Close, Hold };
    struct Reply {
        std::string bytes;  // written first, as they stand (status line, headers, body)
        // Then this many filler bytes ('x'); Endless keeps writing until the peer goes.
        size_t fillerBytes = 0;
        Then then = Then::Close;
    };
    static constexpr size_t Endless = std::numeric_limits<size_t>::max();

    // A complete "HTTP/1.1 <status>" answer with a Content-Length of `announced` bytes
    // (the body's own length when left out).
    static std::string Answer(const std::string& body, int status = 200,
                              size_t announced = std::numeric_limits<size_t>::max());

    RawHttpServer();
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    // "http://127.0.0.1:<port><path>".
    std::string Url(const std::string& path = "") const;
    void Queue(Reply reply);
    void SetDefault(Reply reply);
    // Connections that have received their reply's first bytes.
    int Answered() const { return _answered; }

private:
    void Accept();
    void Serve(int connection);
    Reply Next();

    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stopping = false;
    std::atomic<int> _answered = 0;
    std::mutex _mutex;
    std::deque<Reply> _queued;
    Reply _default;
    std::vector<std::thread> _workers;
    std::thread _acceptor;
};

}  // namespace WebTestSupport
