#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/game/AutoplaySession.h"
#include "app/game/FightGame.h"
#include "engine/core/StaticState.h"
#include "engine/log/LogCapture.h"
#include "engine/loop/Clock.h"
#include "engine/runtime/Runtime.h"
#include "engine/settings/DataDirectory.h"
#include "support/TempDir.h"

namespace {

using BrixelFight::AutoplaySession;
using BrixelFight::FightGame;

// A frame at 60 frames per second.
constexpr double kFrameBudgetSeconds = 1.0 / 60.0;
// Nothing listens on port 1: the handshake is refused at once and the game starts
// on the settings stored on the device, as it does offline.
constexpr const char* kOfflineTracker = "http://127.0.0.1:1";

// The mean frame's share of the 16.7 ms budget, as a plain ratio.
void ReportBudgetShare(benchmark::State& state, std::chrono::steady_clock::duration stepped) {
    const double mean = std::chrono::duration<double>(stepped).count() /
                        static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["frame_over_budget"] = mean / kFrameBudgetSeconds;
}

// A fresh launch: every static back to its start and an empty data directory.
struct Launch {
    explicit Launch(const std::filesystem::path& folder) {
        Engine::StaticState::ResetAll();
        std::filesystem::remove_all(folder);
        Engine::DataDirectory::Set(folder);
        game = std::make_unique<FightGame>(FightGame::Setup{.gameId = 1,
                                                            .secretKey = "bench",
                                                            .trackerUrl = kOfflineTracker,
                                                            .seed = 17,
                                                            .fixedStep = true});
        started = game->Start();
        session = std::make_unique<AutoplaySession>(game->Runtime(), 17, 0.5, nullptr);
    }
    ~Launch() {
        session.reset();
        game.reset();
        Engine::StaticState::ResetAll();
    }

    Engine::LogCapture logs;  // the game's log lines stay out of the report
    std::unique_ptr<FightGame> game;
    std::unique_ptr<AutoplaySession> session;
    bool started = false;
};

// One level from the launch to the player leaving its game-over panel, on the fixed
// step as fast as the machine runs it: simulated seconds per wall second.
void BM_OneLevelHeadless(benchmark::State& state) {
    TestSupport::TempDir temp;
    double simulated = 0.0;
    std::optional<Launch> launch;
    for (auto _ : state) {
        // The launch before goes, and this one starts, off the clock.
        state.PauseTiming();
        launch.reset();
        launch.emplace(temp.Path() / "data");
        state.ResumeTiming();
        if (!launch->started) {
            state.SkipWithError("the main scene did not load");
            return;
        }
        while (launch->session->LevelsEnded() < 1) {
            launch->game->Step();
        }
        simulated += launch->game->Runtime().RealtimeNow();
    }
    state.counters["simulated_s_per_wall_s"] =
        benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OneLevelHeadless)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor: frames of an empty scene on the same loop.
void BM_EmptyFrameFloor(benchmark::State& state) {
    Engine::LogCapture logs;
    Engine::Runtime runtime(std::make_unique<Engine::FakeClock>());
    auto& clock = static_cast<Engine::FakeClock&>(runtime.GetClock());
    std::chrono::steady_clock::duration stepped{};
    for (auto _ : state) {
        clock.Advance(kFrameBudgetSeconds);
        const auto begin = std::chrono::steady_clock::now();
        runtime.Step();
        stepped += std::chrono::steady_clock::now() - begin;
    }
    ReportBudgetShare(state, stepped);
}
BENCHMARK(BM_EmptyFrameFloor);

// One frame of the game while the fighters fight (a level has started and nobody has
// died yet), against the 16.7 ms a frame may take at 60 frames per second.
void BM_FightFrame(benchmark::State& state) {
    TestSupport::TempDir temp;
    Launch launch(temp.Path() / "data");
    if (!launch.started) {
        state.SkipWithError("the main scene did not load");
        return;
    }
    std::chrono::steady_clock::duration stepped{};
    for (auto _ : state) {
        if (!launch.session->InFight()) {
            state.PauseTiming();
            while (!launch.session->InFight()) {
                launch.game->Step();
            }
            state.ResumeTiming();
        }
        const auto begin = std::chrono::steady_clock::now();
        launch.game->Step();
        stepped += std::chrono::steady_clock::now() - begin;
    }
    ReportBudgetShare(state, stepped);
}
BENCHMARK(BM_FightFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
