// The per-frame cost of polling the web client, idle and with requests held open by a
// loopback server.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/web/WebClient.h"

namespace {

// Answers "/held" only once released; until then every request stays in flight.
class HoldingServer {
public:
    HoldingServer() {
        _server.new_task_queue = [] { return new httplib::ThreadPool(16); };
        _server.set_tcp_nodelay(true);
        _server.Post("/held", [this](const httplib::Request&, httplib::Response&) {
            std::unique_lock lock(_mutex);
            ++_held;
            _changed.wait(lock, [this] { return _released; });
        });
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running()) {
            std::this_thread::yield();
        }
    }
    ~HoldingServer() {
        {
            std::lock_guard lock(_mutex);
            _released = true;
        }
        _changed.notify_all();
        _server.stop();
        _thread.join();
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/held"; }
    int Held() {
        std::lock_guard lock(_mutex);
        return _held;
    }

private:
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    std::mutex _mutex;
    std::condition_variable _changed;
    int _held = 0;
    bool _released = false;
};

void BM_PollIdle(benchmark::State& state) {
    Engine::WebClient client;
    for (auto _ : state) {
        client.Poll();
    }
}
BENCHMARK(BM_PollIdle);

void BM_PollWithRequestsInFlight(benchmark::State& state) {
    HoldingServer server;
    std::vector<std::shared_ptr<Engine::WebRequest>> requests;
    {
        Engine::WebClient client;
        Engine::WebForm form;
        form.AddField("playerId", "12345");
        for (int64_t i = 0; i < state.range(0); ++i) {
            requests.push_back(std::make_shared<Engine::WebRequest>(server.Url(), form));
            client.Send(requests.back());
        }
        while (server.Held() < state.range(0)) {
            client.Poll();
            std::this_thread::yield();
        }
        for (auto _ : state) {
            client.Poll();
        }
        state.counters["in_flight"] = static_cast<double>(client.InFlight());
        // The client goes first: ending its connections lets the held handlers return.
    }
}
BENCHMARK(BM_PollWithRequestsInFlight)->Arg(8);

}  // namespace
