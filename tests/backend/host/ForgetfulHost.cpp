// A tiny host of the backend client that returns from main without resetting the
// process's static state, as a careless game would: whatever is still alive goes in the
// unordered static destruction at exit, which must still end cleanly.
// Usage: forgetful_host <tracker base URL> <data directory>
#include <chrono>
#include <memory>
#include <thread>

#include "backend/client/BrixGm.h"
#include "backend/controller/BrixGmController.h"
#include "backend/livetune/BrixGmLiveTune.h"
#include "backend/remote_settings/RemoteVariable.h"
#include "backend/reporting/BrixGmReporting.h"
#include "engine/core/Scene.h"
#include "engine/loop/Clock.h"
#include "engine/runtime/Runtime.h"
#include "engine/platform/FakePlatform.h"
#include "engine/settings/DataDirectory.h"
#include "engine/web/WebClient.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    Engine::DataDirectory::Set(argv[2]);
    Engine::Platform::SetCurrent(std::make_unique<Engine::FakePlatform>());
    BrixelGM::BrixGm::BrixGmTrackerUrl = argv[1];
    // A remote variable that outlives the scene, as a game's static one would.
    static BrixelGM::RemoteSettings::RemoteInt interval("idfaAuthorizationInterval", 3);

    Engine::Runtime runtime(std::make_unique<Engine::FakeClock>());
    auto& object = runtime.GetScene().CreateGameObject("BrixGmController");
    object.SetActive(false);
    auto& controller = object.AddComponent<BrixelGames::BrixGmController>();
    controller._gameId = 42;
    controller._secretKey = "host-secret";
    object.SetActive(true);

    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!BrixelGM::BrixGm::IsInitialized() && std::chrono::steady_clock::now() < giveUp) {
        runtime.RunFor(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Requests still in flight when main returns: a session report and a held one.
    BrixelGM::BrixGm::Reporting->ReportSession(5);
    BrixelGM::BrixGm::Reporting->UpdatePushToken("token", "one-signal");
    runtime.RunFor(0.5);
    return BrixelGM::BrixGm::IsInitialized() ? 0 : 3;
}
