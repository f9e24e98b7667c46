#include "app/gm_demo/DemoHost.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/common/DataFolder.h"
#include "app/common/FrameClock.h"
#include "app/common/RequestsAtQuit.h"
#include "app/common/StopRequest.h"
#include "app/gm_demo/EventPrinter.h"
#include "app/gm_demo/LevelDriver.h"
#include "backend/client/BrixGm.h"
#include "backend/controller/BrixGmController.h"
#include "backend/idfa/BrixGmIDFAController.h"
#include "backend/progress/BrixGmPlayerProgress.h"
#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticState.h"
#include "engine/log/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/loop/StartupHooks.h"
#include "engine/loop/Time.h"
#include "engine/backends/linux/LinuxPlatform.h"
#include "engine/settings/DataDirectory.h"
#include "engine/settings/Settings.h"
#include "engine/web/WebClient.h"
#include "foundation/facebook/BrixFacebookController.h"
#include "foundation/log/BrixLog.h"

namespace GmDemo {

using BrixelGM::BrixGm;
using BrixelGM::BrixGmControllerBase;

DemoHost::DemoHost(DemoOptions options, std::string secretKey, std::ostream& events)
    : _options(std::move(options)), _secretKey(std::move(secretKey)), _events(events) {}

int DemoHost::Run() {
    const int exitCode = RunLaunch();
    // The client's subsystems unsubscribe from each other's static events when they
    // go; tearing them down here, in order, keeps that out of the unordered static
    // destruction at exit. It also closes the settings store.
    Engine::StaticState::ResetAll();
    return exitCode;
}

int DemoHost::RunLaunch() {
    BrixelLog::BrixLog::IsDebugModeOn = _options.debugLog;
    if (_options.dataDir) {
        Engine::DataDirectory::Set(*_options.dataDir);
    }
    // Refused now, in one line, rather than by every settings write of the run.
    const std::filesystem::path dataDir = Engine::DataDirectory::Path();
    if (std::string problem = BrixelApp::DataFolder::Prepare(dataDir); !problem.empty()) {
        Engine::Log::Error("gm-demo: " + problem);
        return 1;
    }
    if (!Engine::Settings::Store().IsOpen()) {
        // The store has logged why.
        Engine::Log::Error("gm-demo: cannot use the settings store in " + dataDir.string());
        return 1;
    }
    Engine::Platform::SetCurrent(
        std::make_unique<Engine::LinuxPlatform>(Engine::AppInfo{.version = _options.appVersion}));
    if (_options.trackerUrl) {
        BrixGm::BrixGmTrackerUrl = *_options.trackerUrl;
    }

    auto ownedClock = std::make_unique<BrixelApp::FrameClock>(FramesPerSecond);
    BrixelApp::FrameClock& clock = *ownedClock;
    Engine::Runtime runtime(std::move(ownedClock));
    EventPrinter printer(_events, [] { return Engine::Time::RealtimeSinceStartup(); });
    Engine::Platform::Current().SetQuitHandler([] { BrixelApp::StopRequest::Request(); });

    // The game's common screens listen for an update demand before anything wakes;
    // the consent flow and then the app-events bridge (which asks it) start once the
    // first scene is there.
    Engine::StartupHooks::BeforeFirstScene([&printer] { printer.AttachToUpdateRequired(); });
    Engine::StartupHooks::AfterFirstScene([] { BrixelGM::BrixGmIDFAController::Initialize(); });
    Engine::StartupHooks::AfterFirstScene(
        [] { BrixelFacebook::BrixFacebookController::Initialize(); });
    Engine::StartupHooks::RunBefore();
    BuildFirstScene(runtime, printer);
    Engine::StartupHooks::RunAfter();

    Engine::Log::Info(
        fmt::format("gm-demo: game {} against {}", _options.gameId, BrixGm::BrixGmTrackerUrl));
    runtime.AddService(Engine::FramePhase::Input, [this, &runtime] { FollowTimeline(runtime); });
    RunFrames(runtime, clock);
    BrixelApp::LetRequestsFinish(QuitGraceSeconds);
    Engine::Log::Info("gm-demo: stopped");
    return 0;
}

void DemoHost::BuildFirstScene(Engine::Runtime& runtime, EventPrinter& printer) {
    // The controller's fields must be set before it wakes, as the editor sets them.
    auto& object = runtime.GetScene().CreateGameObject("BrixGmController");
    object.SetActive(false);
    auto& controller = object.AddComponent<BrixelGames::BrixGmController>();
    controller._gameId = _options.gameId;
    controller._secretKey = _secretKey;
    object.SetActive(true);
    printer.AttachToClient();
    AddLevelDriver(runtime, printer);
}

void DemoHost::AddLevelDriver(Engine::Runtime& runtime, EventPrinter& printer) {
    auto& driver = runtime.GetScene()
                       .CreateGameObject("LevelDriver")
                       .AddComponent<LevelDriver>(_options.levels, _options.winEvery);
    // Progress first, so that a reader of the event line finds the step already tracked.
    driver.StepStarted.Add([&printer](int step) {
        BrixGm::PlayerProgress->StartProgress();
        printer.Print("ProgressStarted", {{"step", step}});
    });
    driver.StepStopped.Add([&printer](int step, int status) {
        BrixGm::PlayerProgress->StopProgress(status);
        printer.Print("ProgressStopped", {{"step", step}, {"status", status}});
        // As the game does after its very first fight (sent once per installation).
        BrixelFacebook::BrixFacebookController::ReportFirstLevelCompleted();
    });
    Engine::Handle<LevelDriver> handle = &driver;
    BrixGmControllerBase::DoAfterInitialized([handle] {
        if (LevelDriver* live = handle.Get()) {
            live->Begin();
        }
    });
}

void DemoHost::FollowTimeline(Engine::Runtime& runtime) {
    const double now = runtime.RealtimeNow();
    if (_options.pauseAt && !_pauseSent && now >= *_options.pauseAt) {
        _pauseSent = true;
        Engine::Log::Info("gm-demo: application paused");
        runtime.SendApplicationPause(true);
    }
    if (_options.resumeAt && _pauseSent && !_resumeSent && now >= *_options.resumeAt) {
        _resumeSent = true;
        Engine::Log::Info("gm-demo: application resumed");
        runtime.SendApplicationPause(false);
    }
    const bool timeUp = _options.seconds && now >= *_options.seconds;
    if ((timeUp || BrixelApp::StopRequest::Requested()) && !runtime.QuitRequested()) {
        runtime.SendApplicationQuit();
        runtime.RequestQuit();
    }
}

void DemoHost::RunFrames(Engine::Runtime& runtime, BrixelApp::FrameClock& clock) const {
    using namespace std::chrono;
    const auto frame = duration_cast<steady_clock::duration>(
        duration<double>(1.0 / (FramesPerSecond * _options.timeScale)));
    auto next = steady_clock::now();
    while (!runtime.QuitRequested()) {
        clock.NextFrame();
        runtime.Step();
        next += frame;
        std::this_thread::sleep_until(next);
        if (steady_clock::now() > next + frame) {
            next = steady_clock::now();  // behind: the demo slows down, its time does not leap
        }
    }
}

}  // namespace GmDemo
