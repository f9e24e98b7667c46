// A page that puts the browser's backends to work for in-a-browser.mjs, which loads it
// with ?phase=first, then ?phase=early, then ?phase=read, and reads the JSON lines it
// prints on the console ("backends: {...}"):
//   every phase: the data folder's mount ({"mounted"}), the platform's facts ({"facts"}),
//     each change of reachability ({"reachability"}), two requests to the page's server
//     ({"fetched"}: an echo and a redirect), and a rumble asked every few frames;
//   first: a file written to the data folder and persisted ({"written"});
//   early: a persist asked before the mount has loaded (it must not wipe what was kept);
//   read: the file read back ({"read"}), and echo requests timed one after another from
//     send to completion ({"timed"}: milliseconds each).
#include <emscripten.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/backends/web/WebAudioStart.h"
#include "engine/backends/web/WebDataFolder.h"
#include "engine/backends/web/WebPlatform.h"
#include "engine/backends/web/WebRumble.h"
#include "engine/web/WebClient.h"
#include "engine/web/WebRequest.h"

namespace {

using Engine::WebDataFolder;

std::string phase;
std::unique_ptr<Engine::WebPlatform> platform;
std::optional<Engine::NetworkReachability> reachability;
// Requests to the page's server by what they ask: an echo, and a redirect.
std::vector<std::pair<std::string, std::shared_ptr<Engine::WebRequest>>> fetches;
Engine::WebRumble rumble;
int frames = 0;
// In the read phase: echo requests one after another, each from its send to the poll
// that completes it, in milliseconds.
constexpr int TimedRequests = 21;
std::shared_ptr<Engine::WebRequest> timed;
double timedSince = 0.0;
std::vector<double> timings;

void Say(const nlohmann::ordered_json& line) {
    std::printf("backends: %s\n", line.dump().c_str());
    std::fflush(stdout);
}

std::filesystem::path CoinsFile() {
    return platform->DataFolder() / "coins";
}

void SendTimed() {
    Engine::WebForm form;
    form.AddField("coins", "30");
    timed = std::make_shared<Engine::WebRequest>("/echo", std::move(form));
    timedSince = emscripten_get_now();
    Engine::WebClient::Instance().Send(timed);
}

void Start() {
    Say({{"mounted", static_cast<int>(WebDataFolder::Current())},
         {"error", WebDataFolder::Error()}});
    platform = std::make_unique<Engine::WebPlatform>();
    Say({{"facts",
          {{"screen", {platform->ScreenWidth(), platform->ScreenHeight()}},
           {"dpi", platform->ScreenDpi()},
           {"language", static_cast<int>(platform->Language())},
           {"model", platform->DeviceModel()},
           {"deviceId", platform->DeviceUniqueId()},
           {"dataFolder", platform->DataFolder().string()}}}});
    if (phase == "read") {
        SendTimed();
    }
    if (phase == "first") {
        std::ofstream(CoinsFile()) << "30";
        platform->PersistDataFolder();
        Say({{"written", "30"}});
    } else if (phase == "read") {
        std::ifstream in(CoinsFile());
        Say({{"read", std::string(std::istreambuf_iterator<char>(in), {})}});
    }
    for (const char* path : {"/echo", "/redirect"}) {
        Engine::WebForm form;
        form.AddField("coins", "30");
        fetches.emplace_back(path, std::make_shared<Engine::WebRequest>(path, std::move(form)));
        Engine::WebClient::Instance().Send(fetches.back().second);
    }
}

void Frame() {
    if (WebDataFolder::Current() == WebDataFolder::State::Loading) {
        return;
    }
    if (!platform) {
        Start();
    }
    Engine::WebClient::Instance().Poll();
    for (auto& [path, request] : fetches) {
        if (request && request->IsDone()) {
            Say({{"fetched", path},
                 {"status", request->ResponseCode()},
                 {"text", request->Text()},
                 {"error", request->Error()}});
            request.reset();
        }
    }
    if (timed && timed->IsDone()) {
        timings.push_back(emscripten_get_now() - timedSince);
        if (static_cast<int>(timings.size()) < TimedRequests) {
            SendTimed();
        } else {
            Say({{"timed", timings}});
            timed.reset();
        }
    }
    const Engine::NetworkReachability now = platform->InternetReachability();
    if (now != reachability) {
        reachability = now;
        Say({{"reachability", static_cast<int>(now)}});
    }
    if (++frames % 10 == 0) {
        rumble.Rumble(0.5f, 100);
    }
}

}  // namespace

int main() {
    phase = emscripten_run_script_string("new URLSearchParams(location.search).get('phase') || ''");
    // What SDL's audio does when it opens: a context of its own, suspended until a gesture.
    EM_ASM({ Module.SDL2 = {audioContext : new AudioContext()}; });
    Engine::WebAudioStart::Install();
    WebDataFolder::Mount();
    if (phase == "early") {
        WebDataFolder::Persist();
    }
    emscripten_set_main_loop(Frame, 0, 0);
}
