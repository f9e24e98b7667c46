/*
 * Runs a real HTTP server on a loopback port in its own thread and answers POST requests from a
 * script. The handler records each request, takes the next queued answer for its path or else the
 * default, waits out the answer's delay and replies. The test and the handlers share the queues,
 * defaults, request log and stop flag under one mutex. Destruction raises the flag and wakes
 * delayed handlers before it stops the server and joins the thread.
 */
#include "backend/support/ScriptedServer.h"

#include <chrono>
#include <stdexcept>

#include <httplib.h>

namespace BackendTestSupport {

namespace {

// Keeps wire order and repeated names, which a map of parameters would lose: "b=1&a=x%3Dy+z" gives
// (b, "1"), then (a, "x=y z").
std::vector<std::pair<std::string, std::string>> DecodeInOrder(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> fields;
    httplib::detail::split(
        body.data(), body.data() + body.size(), '&', [&](const char* begin, const char* end) {
            std::string pair(begin, end);
            // The split comes before the decoding, so an encoded '=' stays in its name or value.
            // Without any '=', the whole piece becomes the name.
            size_t equals = pair.find('=');
            fields.emplace_back(httplib::detail::decode_url(pair.substr(0, equals), true),
                                equals == std::string::npos
                                    ? std::string()
                                    : httplib::detail::decode_url(pair.substr(equals + 1), true));
        });
    return fields;
}

}  // namespace

std::string ScriptedServer::Request::Field(const std::string& name) const {
    for (const auto& [key, value] : fields) {
        if (key == name) {
            return value;
        }
    }
    // An absent field and an empty one look alike here; Has tells them apart.
    return {};
}

bool ScriptedServer::Request::Has(const std::string& name) const {
    for (const auto& field : fields) {
        if (field.first == name) {
            return true;
        }
    }
    return false;
}

ScriptedServer::ScriptedServer() : _server(std::make_unique<httplib::Server>()) {
    _server->set_tcp_nodelay(true);
    // One request per connection, so that stopping never waits on an idle keep-alive.
    _server->set_keep_alive_max_count(1);
    _server->Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
        Answer answer;
        {
            // Recorded before any delay, so a request whose client gives up still counts. The lock
            // must end before Next, which takes the same non-recursive mutex.
            std::lock_guard lock(_mutex);
            _requests.push_back({request.path,
                                 DecodeInOrder(request.body),
                                 {request.headers.begin(), request.headers.end()}});
        }
        answer = Next(request.path);
        if (answer.delaySeconds > 0.0) {
            std::unique_lock lock(_mutex);
            // Waiting releases the mutex, so other requests and the test's own calls go on
            // meanwhile.
            _stop.wait_for(lock, std::chrono::duration<double>(answer.delaySeconds),
                           [this] { return _stopping; });
        }
        response.status = answer.status;
        response.set_content(answer.body, "application/json");
    });
    _port = _server->bind_to_any_port("127.0.0.1");
    if (_port <= 0) {
        throw std::runtime_error("ScriptedServer could not bind a loopback port");
    }
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // httplib's stop acts only on a running server, so a very early destruction could otherwise
    // leave join waiting.
    while (!_server->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

ScriptedServer::~ScriptedServer() {
    {
        std::lock_guard lock(_mutex);
        // Set under the mutex, so that a handler about to wait cannot miss the wake-up.
        _stopping = true;
    }
    _stop.notify_all();
    _server->stop();
    _thread.join();
}

std::string ScriptedServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(_port);
}

void ScriptedServer::Queue(const std::string& path, Answer answer) {
    std::lock_guard lock(_mutex);
    _queued[path].push_back(std::move(answer));
}

void ScriptedServer::SetDefault(const std::string& path, Answer answer) {
    std::lock_guard lock(_mutex);
    _defaults[path] = std::move(answer);
}

ScriptedServer::Answer ScriptedServer::Next(const std::string& path) {
    std::lock_guard lock(_mutex);
    auto& queue = _queued[path];
    if (!queue.empty()) {
        Answer answer = queue.front();
        queue.pop_front();
        return answer;
    }
    auto it = _defaults.find(path);
    // A path with no script gets a default Answer: status 200 and ServerReturnCode 0.
    return it == _defaults.end() ? Answer() : it->second;
}

std::vector<ScriptedServer::Request> ScriptedServer::Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

std::vector<ScriptedServer::Request> ScriptedServer::Requests(const std::string& path) const {
    std::vector<Request> matching;
    // Requests() returns a copy, so moving entries out of it leaves the log whole.
    for (auto& request : Requests()) {
        if (request.path == path) {
            matching.push_back(std::move(request));
        }
    }
    return matching;
}

size_t ScriptedServer::Count(const std::string& path) const {
    return Requests(path).size();
}

}  // namespace BackendTestSupport
