// One handshake against a real gm-server, three ways: the whole client launch in the
// engine loop (frames stepped back to back), the handshake's form posted through the
// client's web layer, and the same form as a bare libcurl POST. Comparing the last
// two gives the web layer's overhead; the first adds the client's own work.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "support/ChildProcess.h"
#include "backend/client/BrixGm.h"
#include "backend/client/BrixGmRequest.h"
#include "backend/controller/BrixGmController.h"
#include "engine/core/StaticState.h"
#include "engine/log/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/settings/DataDirectory.h"
#include "engine/web/WebClient.h"

namespace {

// The games.json text written by BenchServer spells out this id and the key below as literals, so
// a change to either must be made there too.
constexpr int kGameId = 4242;
constexpr const char* kSecret = "bench-secret";

// gm-server in a child process on a free loopback port, for the whole run.
class BenchServer {
public:
    // The first call starts the server and later calls reuse it. Each benchmark calls this before
    // its timed loop, so startup is not measured. If the constructor throws, the next call tries
    // again.
    static BenchServer& Instance() {
        static BenchServer server;
        return server;
    }
    const std::string& Url() const { return _url; }
    const std::filesystem::path& Folder() const { return _folder; }

private:
    BenchServer() {
        // mkdtemp replaces the X characters in place, so this has to be a writable array;
        // afterwards it holds the real folder name.
        char pattern[] = "/tmp/gm-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        _folder = pattern;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the server is started with its path.
        std::ofstream(_folder / "games.json")
            << R"({"games": [{"gameId": 4242, "secretKey": "bench-secret",
                   "gameSettings": {"trackProgress": true}}]})";
        // Port 0 lets the system choose a free port, so the address is known only from the line
        // the server prints.
        _process = std::make_unique<TestSupport::ChildProcess>(
            GM_SERVER_BINARY,
            std::vector<std::string>{"--games", (_folder / "games.json").string(), "--db",
                                     (_folder / "gm.db").string(), "--listen", "127.0.0.1:0"},
            _folder / "server");
        const std::string prefix = "listening on ";
        auto line = _process->WaitForLine(prefix, 10.0);
        if (!line) {
            throw std::runtime_error("gm-server did not start: " + _process->Stderr());
        }
        // Dropping the 13 characters of the prefix leaves the address, which the benchmarks use as
        // the base URL.
        _url = line->substr(prefix.size());
    }
    ~BenchServer() {
        // The process is released before its folder, which holds its database, is deleted.
        _process.reset();
        std::filesystem::remove_all(_folder);
    }

    std::filesystem::path _folder;
    std::unique_ptr<TestSupport::ChildProcess> _process;
    std::string _url;
};

// The fields the handshake sends, in its order.
Engine::WebForm HandshakeForm() {
    // The web layer and bare curl benchmarks both build their request from this form, so they send
    // the same fields. An initializer_list is walked in written order, where a map would sort the
    // names.
    Engine::WebForm form;
    for (auto [name, value] : std::initializer_list<std::pair<const char*, std::string>>{
             {"clientApiVersion", "1.2"},
             {"secretKey", kSecret},
             {"gameId", std::to_string(kGameId)},
             {"platform", "0"},
             {"environment", "3"},
             {"deviceId", "bench-device"},
             {"userAge", "0"},
             {"lang", "English"},
             {"deviceModel", "Bench Machine"},
             {"deviceOs", "Linux"},
             {"clientVersion", "1.4"},
             {"refSource", "NotIntegrated"},
             {"adjustId", "NotIntegrated"}}) {
        form.AddField(name, value);
    }
    return form;
}

void BM_HandshakeClientLaunch(benchmark::State& state) {
    BenchServer& server = BenchServer::Instance();
    // The client's log lines would otherwise go to stderr in every iteration.
    Engine::Log::PushSink([](Engine::LogChannel, std::string_view) {});
    for (auto _ : state) {
        // Clears what the previous launch left in static state, so that each iteration starts
        // anew. It comes before the data directory and tracker address are set, so the reset
        // cannot undo them.
        Engine::StaticState::ResetAll();
        Engine::DataDirectory::Set(server.Folder() / "client");
        BrixelGM::BrixGm::BrixGmTrackerUrl = server.Url();
        Engine::Runtime runtime;
        auto& object = runtime.GetScene().CreateGameObject("BrixGmController");
        // The object stays inactive while the controller is added and its id and key are filled
        // in, so activating it starts a controller that is already configured.
        object.SetActive(false);
        auto& controller = object.AddComponent<BrixelGames::BrixGmController>();
        controller._gameId = kGameId;
        controller._secretKey = kSecret;
        object.SetActive(true);
        while (!BrixelGM::BrixGm::IsInitialized()) {
            runtime.Step();
        }
    }
    // The last iteration's runtime is already gone here. The reset comes before PopSink so that
    // anything it logs is still swallowed.
    Engine::StaticState::ResetAll();
    Engine::Log::PopSink();
}
// The server works in another process, so this process's CPU time would miss its share; real time
// covers the whole round trip.
BENCHMARK(BM_HandshakeClientLaunch)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_HandshakeRequestWebLayer(benchmark::State& state) {
    BenchServer& server = BenchServer::Instance();
    BrixelGM::BrixGm::BrixGmTrackerUrl = server.Url();
    const Engine::WebForm form = HandshakeForm();
    Engine::WebClient& client = Engine::WebClient::Instance();
    for (auto _ : state) {
        auto request = BrixelGM::PostToTracker("/initialize", form, 5);
        while (!request->IsDone()) {
            // No runtime is stepping here, so the loop polls the client itself to move the request
            // along.
            client.Poll();
        }
        // A refusal could return sooner than a real handshake and distort the average, so any
        // status but 200 ends the benchmark with an error.
        if (request->ResponseCode() != 200) {
            state.SkipWithError("the handshake was refused");
            break;
        }
    }
}
BENCHMARK(BM_HandshakeRequestWebLayer)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Returning the full byte count tells libcurl the data was consumed; a different count would abort
// the transfer. Without a callback, libcurl would write the reply to stdout.
size_t Discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

void BM_HandshakeRequestBareCurl(benchmark::State& state) {
    BenchServer& server = BenchServer::Instance();
    const std::string url = server.Url() + "/initialize";
    const std::string body = HandshakeForm().Encode();
    CURL* curl = curl_easy_init();
    // A header name with nothing after the colon removes that header, so libcurl never pauses for
    // a 100-continue reply before sending the body.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // libcurl does not copy the POST data, so body must outlive every transfer. Setting it also
    // makes the request a POST.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
    for (auto _ : state) {
        long status = 0;
        // The status is read only after a successful transfer. Reusing one handle lets libcurl
        // keep the connection open between iterations.
        if (curl_easy_perform(curl) != CURLE_OK ||
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200) {
            state.SkipWithError("the handshake was refused");
            break;
        }
    }
    // The handle refers to this list without copying it, so it is freed only after the last
    // transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}
BENCHMARK(BM_HandshakeRequestBareCurl)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
