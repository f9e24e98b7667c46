// A page that puts the browser's backends to work for in-a-browser.mjs, which loads it
// with ?phase=first, then ?phase=early, then ?phase=read, and reads the JSON lines it
// prints on the console ("backends: {...}"):
//   every phase: the data folder's mount ({"mounted"}), the platform's facts ({"facts"}),
//     each change of reachability ({"reachability"}), an answer from the page's server
//     ({"fetched"}), and a rumble asked every few frames;
//   first: a file written to the data folder and persisted ({"written"});
//   early: a persist asked before the mount has loaded (it must not wipe what was kept);
//   read: the file read back ({"read"}).
#include <emscripten.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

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
std::shared_ptr<Engine::WebRequest> fetch;
Engine::WebRumble rumble;
int frames = 0;

void Say(const nlohmann::ordered_json& line) {
    std::printf("backends: %s\n", line.dump().c_str());
    std::fflush(stdout);
}

std::filesystem::path CoinsFile() {
    return platform->DataFolder() / "coins";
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
    if (phase == "first") {
        std::ofstream(CoinsFile()) << "30";
        platform->PersistDataFolder();
        Say({{"written", "30"}});
    } else if (phase == "read") {
        std::ifstream in(CoinsFile());
        Say({{"read", std::string(std::istreambuf_iterator<char>(in), {})}});
    }
    Engine::WebForm form;
    form.AddField("coins", "30");
    fetch = std::make_shared<Engine::WebRequest>("/echo", std::move(form));
    Engine::WebClient::Instance().Send(fetch);
}

void Frame() {
    if (WebDataFolder::Current() == WebDataFolder::State::Loading) {
        return;
    }
    if (!platform) {
        Start();
    }
    Engine::WebClient::Instance().Poll();
    if (fetch && fetch->IsDone()) {
        Say({{"fetched", fetch->ResponseCode()},
             {"text", fetch->Text()},
             {"error", fetch->Error()}});
        fetch.reset();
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
