#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace BackendTestSupport {

// A tracker stand-in on 127.0.0.1 whose answers a test scripts per path: each
// request takes the next queued answer for its path, or the path's default.
// Every request is recorded with its form fields in wire order.
class ScriptedServer {
public:
    struct Answer {
        int status = 200;
        std::string body = R"({"ServerReturnCode":0})";
        // Holds the answer back, in real seconds (for timeouts).
        double delaySeconds = 0.0;
    };
    struct Request {
        std::string path;
        std::vector<std::pair<std::string, std::string>> fields;
        std::multimap<std::string, std::string> headers;
        // The first value of a field, or empty.
        std::string Field(const std::string& name) const;
        bool Has(const std::string& name) const;
    };

    ScriptedServer();
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    std::string BaseUrl() const;
    void Queue(const std::string& path, Answer answer);
    void SetDefault(const std::string& path, Answer answer);

    std::vector<Request> Requests() const;
    std::vector<Request> Requests(const std::string& path) const;
    size_t Count(const std::string& path) const;

private:
    Answer Next(const std::string& path);

    // Behind a pointer, so that the tests that include this header need no httplib.
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
    mutable std::mutex _mutex;
    std::map<std::string, std::deque<Answer>> _queued;
    std::map<std::string, Answer> _defaults;
    std::vector<Request> _requests;
    bool _stopping = false;
    std::condition_variable _stop;
};

}  // namespace BackendTestSupport
