// Collecting the fight's frame for the renderer, beside a bare walk over the same
// parts and screen elements.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "app/game/AutoplaySession.h"
#include "app/game/FightGame.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/StaticState.h"
#include "engine/log/LogCapture.h"
#include "engine/runtime/Runtime.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/collect/SceneRenderer.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/settings/DataDirectory.h"
#include "engine/ui/Canvas.h"
#include "support/TempDir.h"

namespace {

using BrixelFight::FightGame;

constexpr glm::ivec2 kScreen{FightGame::ScreenWidth, FightGame::ScreenHeight};

// The game two seconds into its first fight, offline, with both fighters and the HUD up.
struct FightScene {
    explicit FightScene(const std::filesystem::path& folder) {
        // Statics are reset before the game is built, so nothing left by an earlier benchmark in
        // the same process carries into this one.
        Engine::StaticState::ResetAll();
        Engine::DataDirectory::Set(folder);
        game = std::make_unique<FightGame>(FightGame::Setup{.gameId = 1,
                                                            .secretKey = "bench",
                                                            .trackerUrl = "http://127.0.0.1:1",
                                                            .seed = 17,
                                                            .fixedStep = true});
        started = game->Start();
        session = std::make_unique<BrixelFight::AutoplaySession>(game->Runtime(), 17, 0.5, nullptr);
        // Gives the session at most 10 * 60 = 600 steps to reach a fight, so a game that never
        // gets there cannot hang the benchmark; a failed start skips this wait.
        for (int frame = 0; started && frame < 10 * 60 && !session->InFight(); ++frame) {
            game->Step();
        }
        for (int frame = 0; frame < 60; ++frame) {
            game->Step();
        }
    }
    // The session was built on the game's runtime, so it goes before the game; the statics are
    // reset once both are gone.
    ~FightScene() {
        session.reset();
        game.reset();
        Engine::StaticState::ResetAll();
    }
    Engine::Scene& Scene() { return game->Runtime().GetScene(); }

    // Declared first, so it is built before the game and destroyed after it, covering both start
    // and shutdown.
    Engine::LogCapture logs;
    std::unique_ptr<FightGame> game;
    std::unique_ptr<BrixelFight::AutoplaySession> session;
    bool started = false;
};

// Every draw the frame holds, through the collector, into one frame reused.
void BM_CollectFightFrame(benchmark::State& state) {
    // Declared before the fight, so the folder's object outlives the game that uses it.
    TestSupport::TempDir temp;
    FightScene fight(temp.Path() / "data");
    if (!fight.started) {
        state.SkipWithError("the main scene did not load");
        return;
    }
    Engine::Render::HeadlessRenderer renderer;
    Engine::Render::SceneRenderer collector(renderer);
    Engine::Render::RenderFrame frame;
    // One collection off the clock fills the empty frame, so first-time costs stay out of the
    // timed loop. The game is not stepped again, so each pass collects the same scene.
    collector.Collect(fight.Scene(), kScreen, frame);
    for (auto _ : state) {
        collector.Collect(fight.Scene(), kScreen, frame);
        benchmark::DoNotOptimize(frame.meshes.data());
    }
    state.counters["meshes"] = static_cast<double>(frame.meshes.size());
    state.counters["ui"] = static_cast<double>(frame.ui.size());
}
BENCHMARK(BM_CollectFightFrame)->Unit(benchmark::kMicrosecond);

// Counts the node itself, then recurses. Only children are tested for being active, so the root
// counts regardless, and an inactive child drops its whole subtree: a root with two active leaves
// and one inactive branch adds 3.
void Walk(const Engine::Transform& node, int64_t& visited) {
    ++visited;
    for (const Engine::Transform* child : node.Children()) {
        if (child->GetGameObject().ActiveSelf()) {
            Walk(*child, visited);
        }
    }
}

// The floor: the same parts' world matrices copied out, and every active screen
// element below the same canvases visited, with no meshes, layout or draws made.
void BM_WalkFightObjectsFloor(benchmark::State& state) {
    TestSupport::TempDir temp;
    FightScene fight(temp.Path() / "data");
    if (!fight.started) {
        state.SkipWithError("the main scene did not load");
        return;
    }
    // Kept outside the loop because clear() leaves the capacity in place: passes after the first
    // refill the same storage.
    std::vector<glm::mat4> worlds;
    for (auto _ : state) {
        worlds.clear();
        for (const Engine::ShapeRenderer* part : Engine::ShapeRenderer::Enabled(fight.Scene())) {
            worlds.push_back(part->GetTransform().LocalToWorldMatrix());
        }
        // Starts at zero in each pass and is shared by all canvases, so it holds one frame's
        // total.
        int64_t visited = 0;
        for (const Engine::Ui::Canvas* canvas : Engine::Ui::Canvas::FrontToBack(fight.Scene())) {
            Walk(canvas->GetTransform(), visited);
        }
        benchmark::DoNotOptimize(worlds.data());
        benchmark::DoNotOptimize(visited);
    }
    // The size left by the last pass, one matrix per enabled part, to set beside the collector's
    // own "meshes" counter.
    state.counters["meshes"] = static_cast<double>(worlds.size());
}
BENCHMARK(BM_WalkFightObjectsFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
