// The per-frame cost of polling the web client, idle and with requests held open by a
// loopback server.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <memory>
#include <thread>
#include <vector>

#include "engine/web/HandlerGate.h"
#include "support/web/LoopbackServer.h"
#include "engine/backends/curl/CurlWebClient.h"
#include "engine/web/WebClient.h"

namespace {

void BM_PollIdle(benchmark::State& state) {
    Engine::CurlWebClient client;
    for (auto _ : state) {
        client.Poll();
    }
}
BENCHMARK(BM_PollIdle);

void BM_PollWithRequestsInFlight(benchmark::State& state) {
    // Every request stays in flight until the gate opens.
    WebTestSupport::HandlerGate gate;
    auto http = std::make_unique<httplib::Server>();
    http->new_task_queue = [] { return new httplib::ThreadPool(16); };
    http->Post("/held", [&gate](const httplib::Request&, httplib::Response&) { gate.Pass(); });
    WebTestSupport::LoopbackServer server(std::move(http));
    server.Start();

    std::vector<std::shared_ptr<Engine::WebRequest>> requests;
    Engine::CurlWebClient client;
    Engine::WebForm form;
    form.AddField("playerId", "12345");
    for (int64_t i = 0; i < state.range(0); ++i) {
        requests.push_back(std::make_shared<Engine::WebRequest>(server.Url("/held"), form));
        client.Send(requests.back());
    }
    while (gate.Arrived() < state.range(0)) {
        client.Poll();
        std::this_thread::yield();
    }
    for (auto _ : state) {
        client.Poll();
    }
    state.counters["in_flight"] = static_cast<double>(client.InFlight());
    gate.Open();  // the held handlers return, so the server can stop
}
BENCHMARK(BM_PollWithRequestsInFlight)->Arg(8);

}  // namespace
