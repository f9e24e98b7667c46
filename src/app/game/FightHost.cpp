#include "app/game/FightHost.h"

#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/game/LevelTally.h"
#include "app/game/ScriptedPlayer.h"
#include "app/gm_demo/FrameClock.h"
#include "backend/client/BrixGm.h"
#include "backend/controller/BrixGmController.h"
#include "backend/idfa/BrixGmIDFAController.h"
#include "engine/assets/Assets.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticState.h"
#include "engine/log/Log.h"
#include "engine/loop/Runtime.h"
#include "engine/loop/StartupHooks.h"
#include "engine/platform/LinuxPlatform.h"
#include "engine/random/Random.h"
#include "engine/settings/DataDirectory.h"
#include "engine/settings/Settings.h"
#include "engine/web/WebClient.h"
#include "foundation/facebook/BrixFacebookController.h"
#include "foundation/log/BrixLog.h"
#include "match/flow/InGameController.h"
#include "match/level/LevelBehaviour.h"
#include "player_state/game/PlayerData.h"
#include "screens/common/CommonUiController.h"
#include "screens/panels/GameOverPanel.h"

namespace BrixelFight {

using Game::Scripts::Behaviours::LevelBehaviour;
using Game::Scripts::Controllers::InGameController;
using Game::Scripts::Models::PlayerData;

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnStopSignal(int) {
    stopRequested = 1;
}

// The asset that the game flow loads for the player level it starts.
std::string LevelAsset(int playerLevel) {
    const InGameController* controller = InGameController::Instance();
    if (controller == nullptr || controller->Levels().empty() || playerLevel < 1) {
        return {};
    }
    const std::vector<std::string>& levels = controller->Levels();
    return InGameController::LevelPathPrefix +
           levels[static_cast<size_t>(playerLevel - 1) % levels.size()];
}

int ShownScore(const Engine::Scene& scene) {
    const auto* panel = scene.FindObjectOfType<Game::Scripts::Views::Panels::GameOverPanel>();
    return panel != nullptr && panel->Record() ? panel->Record()->Score : 0;
}

}  // namespace

FightHost::FightHost(FightOptions options, std::string secretKey, std::ostream& lines)
    : _options(std::move(options)), _secretKey(std::move(secretKey)), _lines(lines) {}

void FightHost::RequestStop() {
    stopRequested = 1;
}

void FightHost::InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int FightHost::Run() {
    const int exitCode = RunLaunch();
    // The backend's subsystems unsubscribe from each other's static events when they
    // go; tearing them down here, in order, keeps that out of the unordered static
    // destruction at exit. It also closes the settings store.
    Engine::StaticState::ResetAll();
    return exitCode;
}

int FightHost::RunLaunch() {
    BrixelLog::BrixLog::IsDebugModeOn = _options.debugLog;
    if (_options.dataDir) {
        Engine::DataDirectory::Set(*_options.dataDir);
    }
    if (!Engine::Settings::Store().IsOpen()) {
        // The store has logged why.
        Engine::Log::Error("brixel-fight: cannot use the settings store in " +
                           Engine::DataDirectory::Path().string());
        return 1;
    }
    auto platform = std::make_unique<Engine::LinuxPlatform>(Engine::AppInfo{});
    platform->SetScreen({HeadlessScreenWidth, HeadlessScreenHeight, true}, HeadlessScreenDpi);
    Engine::Platform::SetCurrent(std::move(platform));
    if (_options.trackerUrl) {
        BrixelGM::BrixGm::BrixGmTrackerUrl = *_options.trackerUrl;
    }
    if (_options.seed) {
        Engine::Random::Seed(*_options.seed);
    }

    // Autoplay runs on a clock that moves exactly one frame per frame, so a run is
    // the same however fast the machine is; otherwise the game runs in real time.
    GmDemo::FrameClock* frameClock = nullptr;
    std::unique_ptr<Engine::Clock> clock;
    if (_options.autoplay) {
        auto owned = std::make_unique<GmDemo::FrameClock>(FramesPerSecond);
        frameClock = owned.get();
        clock = std::move(owned);
    } else {
        clock = std::make_unique<Engine::SteadyClock>();
    }
    Engine::Runtime runtime(std::move(clock));
    Engine::Platform::Current().SetQuitHandler([] { RequestStop(); });

    // The common screens listen for an update demand before anything wakes; the
    // consent flow and then the app-events bridge (which asks it) start once the
    // first scene is there.
    Engine::StartupHooks::BeforeFirstScene(
        [] { Game::BrixelTemplates::UI::Common::Scripts::CommonUiController::Initialize(); });
    Engine::StartupHooks::AfterFirstScene([] { BrixelGM::BrixGmIDFAController::Initialize(); });
    Engine::StartupHooks::AfterFirstScene(
        [] { BrixelFacebook::BrixFacebookController::Initialize(); });
    Engine::StartupHooks::RunBefore();
    AddBackendController(runtime);
    if (!Engine::Assets::LoadScene(MainScene)) {
        // Assets has logged which file and field.
        Engine::Log::Error(fmt::format("brixel-fight: cannot load the scene {}", MainScene));
        return 1;
    }
    Engine::StartupHooks::RunAfter();
    Engine::Log::Info(fmt::format("brixel-fight: game {} against {}", _options.gameId,
                                  BrixelGM::BrixGm::BrixGmTrackerUrl));

    int exitCode = 0;
    if (_options.autoplay) {
        exitCode = Autoplay(runtime, *frameClock);
        Settle(runtime, *frameClock);
    } else {
        runtime.AddService(Engine::FramePhase::Input, [&runtime] {
            if (stopRequested != 0) {
                runtime.RequestQuit();
            }
        });
        runtime.Run(FramesPerSecond);
    }
    runtime.SendApplicationQuit();
    LetRequestsFinish();
    return exitCode;
}

void FightHost::AddBackendController(Engine::Runtime& runtime) {
    // The key stays out of every asset file: the controller's fields are set here,
    // before it wakes, as the editor would set them. It keeps itself across loads.
    auto& object = runtime.GetScene().CreateGameObject("BrixGmController");
    object.SetActive(false);
    auto& controller = object.AddComponent<BrixelGames::BrixGmController>();
    controller._gameId = _options.gameId;
    controller._secretKey = _secretKey;
    object.SetActive(true);
}

int FightHost::Autoplay(Engine::Runtime& runtime, GmDemo::FrameClock& clock) {
    const int levels = *_options.autoplay;
    ScriptedPlayer& player = _player.emplace(_options.seed, _options.winRate);
    LevelTally& tally = _tally;
    int ended = 0;
    // When the game last moved on (a level began or ended): a game stuck longer than
    // a level may take ends the run instead of hanging it.
    double movedAt = 0.0;
    auto started = InGameController::GameStarted.Add([&] {
        const int playerLevel = PlayerData::Instance().PlayerLevel();
        movedAt = runtime.RealtimeNow();
        tally.Begin(playerLevel, LevelAsset(playerLevel), movedAt, runtime.Frame().frameCount);
        player.BeginLevel();
    });
    auto completed = LevelBehaviour::Completed.Add([&](bool isSuccess) {
        tally.Observe(runtime.GetScene());
        tally.Complete(isSuccess);
    });
    // After the panel has paid the score: the coins are the ones the player keeps.
    auto left = InGameController::GameEnded.Add([&](bool) {
        tally.Observe(runtime.GetScene());
        movedAt = runtime.RealtimeNow();
        const nlohmann::ordered_json line =
            tally.End(ShownScore(runtime.GetScene()), PlayerData::Instance().CurrencyAmount(),
                      movedAt, runtime.Frame().frameCount);
        _lines << line.dump() << std::endl;
        ++ended;
    });
    // Services stay for the runtime's life: this one plays only while autoplay runs.
    _playing = true;
    runtime.AddService(Engine::FramePhase::Input, [this, &runtime] {
        if (_playing) {
            _tally.Observe(runtime.GetScene());
            _player->Act(runtime);
        }
    });

    int exitCode = 0;
    while (ended < levels && stopRequested == 0) {
        clock.NextFrame();
        runtime.Step();
        if (ended < levels && runtime.RealtimeNow() - movedAt > MaxLevelSeconds) {
            Engine::Log::Error(fmt::format(
                "brixel-fight: level {} did not end within {} s of play; autoplay stops", ended + 1,
                MaxLevelSeconds));
            exitCode = 1;
            break;
        }
    }
    _playing = false;
    InGameController::GameStarted.Remove(started);
    LevelBehaviour::Completed.Remove(completed);
    InGameController::GameEnded.Remove(left);
    return exitCode;
}

void FightHost::Settle(Engine::Runtime& runtime, GmDemo::FrameClock& clock) {
    // The last level's report leaves from a routine and may be followed by records
    // that waited for it: frames go on until nothing has been on the wire for a while.
    Engine::WebClient& client = Engine::WebClient::Instance();
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(QuitGraceSeconds);
    for (int quietFrames = 0;
         quietFrames < SettleFrames && std::chrono::steady_clock::now() < deadline;) {
        clock.NextFrame();
        runtime.Step();
        if (client.InFlight() > 0) {
            quietFrames = 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
            ++quietFrames;
        }
    }
}

void FightHost::LetRequestsFinish() {
    Engine::WebClient& client = Engine::WebClient::Instance();
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(QuitGraceSeconds);
    while (client.InFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace BrixelFight
