#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "app/game/AutoplaySession.h"
#include "app/game/FightGame.h"
#include "engine/backends/gl/GlRenderer.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/core/StaticState.h"
#include "engine/log/LogCapture.h"
#include "engine/platform/Platform.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/settings/DataDirectory.h"
#include "support/TempDir.h"

namespace {

using Engine::Render::Mesh;
using Engine::Render::RenderFrame;

constexpr glm::ivec2 kScreen{1280, 720};
// Into the first fight: both fighters on the mat and the HUD up; from there
// on to the next hit spark (the busiest frames), if one comes soon.
constexpr int kFramesIntoTheFight = 60 * 9;
constexpr int kFramesToWaitForASpark = 60 * 20;

// Keeps what the game hands a renderer, so that the same frame can be drawn
// again by each backend on its own.
class RecordingRenderer : public Engine::Render::Renderer {
public:
    uint32_t AddMesh(const Mesh& mesh) override {
        meshes.push_back(mesh);
        return static_cast<uint32_t>(meshes.size());
    }
    void BeginFrame(glm::ivec2 screenSize) override {
        size = screenSize;
        frames.clear();
    }
    void Submit(const RenderFrame& frame) override { frames.push_back(frame); }
    void EndFrame() override {}

    std::vector<Mesh> meshes;
    std::vector<RenderFrame> frames;
    glm::ivec2 size{0};
};

// One frame of the fight as the game drew it at a quality level's resolution.
struct Capture {
    glm::ivec2 size{0};
    std::vector<RenderFrame> frames;
};

// The quality levels' resolution: the screen scaled by (level + 8) / 18.
glm::ivec2 LevelSize(int level) {
    return kScreen * (level + 8) / 18;
}

// The seeded game played to the same moment once; each level's frame is the
// next frame after the screen takes that level's resolution, as the live
// quality tuning sets it, so the UI is laid out for it.
struct Recording {
    RecordingRenderer renderer;
    std::vector<std::pair<int, Capture>> captures;
    bool ok = false;

    bool HasParticles() const {
        return std::any_of(renderer.frames.begin(), renderer.frames.end(),
                           [](const RenderFrame& frame) { return !frame.particles.empty(); });
    }

    Recording() {
        Engine::LogCapture logs;
        TestSupport::TempDir temp;
        Engine::StaticState::ResetAll();
        Engine::DataDirectory::Set(temp.Path());
        BrixelFight::FightGame game{
            BrixelFight::FightGame::Setup{.gameId = 1,
                                          .secretKey = "bench",
                                          .trackerUrl = "http://127.0.0.1:1",
                                          .seed = 17,
                                          .fixedStep = true,
                                          .renderer = &renderer}};
        if (!game.Start()) {
            return;
        }
        BrixelFight::AutoplaySession session{game.Runtime(), 17, 0.5, nullptr};
        Engine::Platform::Current().SetResolution(kScreen.x, kScreen.y, true);
        for (int frame = 0; frame < kFramesIntoTheFight; ++frame) {
            game.Step();
        }
        for (int frame = 0; frame < kFramesToWaitForASpark && !HasParticles(); ++frame) {
            game.Step();
        }
        for (const int level : {1, 5, 10}) {
            const glm::ivec2 size = LevelSize(level);
            Engine::Platform::Current().SetResolution(size.x, size.y, true);
            game.Step();
            captures.emplace_back(level, Capture{renderer.size, renderer.frames});
        }
        ok = true;
    }
};

const Recording& TheRecording() {
    static const Recording recording;
    return recording;
}

const Capture* CaptureAt(int level) {
    for (const auto& [captured, capture] : TheRecording().captures) {
        if (captured == level) {
            return &capture;
        }
    }
    return nullptr;
}

template <typename Backend>
void Draw(Backend& renderer, const Capture& capture) {
    renderer.BeginFrame(capture.size);
    for (const RenderFrame& frame : capture.frames) {
        renderer.Submit(frame);
    }
    renderer.EndFrame();
}

template <typename Backend>
void AddMeshes(Backend& renderer) {
    for (const Mesh& mesh : TheRecording().renderer.meshes) {
        renderer.AddMesh(mesh);
    }
}

// Median and 99th percentile of the frames, in milliseconds, as counters.
void ReportPercentiles(benchmark::State& state, std::vector<double>& milliseconds) {
    if (milliseconds.empty()) {
        return;
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    const auto at = [&](double share) {
        return milliseconds[std::min(milliseconds.size() - 1,
                                     static_cast<size_t>(share * milliseconds.size()))];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
}

// Times each frame to the GPU's end (glFinish: offscreen swaps do not wait) and
// reports the percentiles.
template <class DrawFrame>
void TimeFrames(benchmark::State& state, DrawFrame drawFrame) {
    std::vector<double> milliseconds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        drawFrame();
        glFinish();
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    ReportPercentiles(state, milliseconds);
}

void ReportFrame(benchmark::State& state, const Engine::Render::FrameStats& stats,
                 glm::ivec2 size) {
    state.counters["draw_calls"] = static_cast<double>(stats.drawCalls);
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["ui_items"] = static_cast<double>(stats.rects + stats.texts);
    state.counters["particles"] = static_cast<double>(stats.quads);
    state.SetLabel(std::to_string(size.x) + "x" + std::to_string(size.y));
}

Engine::SdlWindow* TheWindow() {
    static std::unique_ptr<Engine::SdlWindow> window = [] {
        std::string error;
        Engine::SdlWindow::Options options;
        options.size = kScreen;
        options.hidden = true;
        options.vsync = false;
        return Engine::SdlWindow::Open(options, error);
    }();
    return window.get();
}

// The same frame with no part casting the sun's shadow: the floor the shadow
// map's pass and its taps are measured against.
Capture WithoutCasters(Capture capture) {
    for (RenderFrame& frame : capture.frames) {
        for (RenderFrame::MeshDraw& draw : frame.meshes) {
            draw.castsShadow = false;
        }
    }
    return capture;
}

// The fight's frame drawn by the GL backend and shown in a 1280x720 window,
// finished (glFinish) before the clock stops: what a displayed frame costs;
// with the second argument 0, without the fighters' shadows from the sun.
void BM_FightFrameGl(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const Capture* recorded = CaptureAt(level);
    const Capture uncast = recorded != nullptr ? WithoutCasters(*recorded) : Capture{};
    const Capture* capture = recorded != nullptr && state.range(1) == 0 ? &uncast : recorded;
    Engine::SdlWindow* window = TheWindow();
    if (capture == nullptr || window == nullptr) {
        state.SkipWithError(window == nullptr ? "no window with OpenGL 3.3"
                                              : "the fight did not start");
        return;
    }
    std::string error;
    auto renderer = Engine::Render::GlRenderer::Create(error);
    if (renderer == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    AddMeshes(*renderer);
    // Shaders and buffers settle in the first frames.
    for (int i = 0; i < 3; ++i) {
        Draw(*renderer, *capture);
    }
    glFinish();
    TimeFrames(state, [&] {
        Draw(*renderer, *capture);
        renderer->Present(window->DrawableSize());
    });
    ReportFrame(state, renderer->LastFrame(), capture->size);
}
BENCHMARK(BM_FightFrameGl)
    ->ArgsProduct({{1, 5, 10}, {1, 0}})
    ->ArgNames({"level", "casters"})
    ->Unit(benchmark::kMillisecond);

// The GL floor: a frame with nothing submitted, cleared, presented and finished
// at the same size: what any frame costs before the fight is drawn.
void BM_EmptyFrameGl(benchmark::State& state) {
    const glm::ivec2 size = LevelSize(static_cast<int>(state.range(0)));
    Engine::SdlWindow* window = TheWindow();
    std::string error;
    auto renderer = window != nullptr ? Engine::Render::GlRenderer::Create(error) : nullptr;
    if (renderer == nullptr) {
        state.SkipWithError(window == nullptr ? "no window with OpenGL 3.3" : error.c_str());
        return;
    }
    TimeFrames(state, [&] {
        renderer->BeginFrame(size);
        renderer->EndFrame();
        renderer->Present(window->DrawableSize());
    });
    state.SetLabel(std::to_string(size.x) + "x" + std::to_string(size.y));
}
BENCHMARK(BM_EmptyFrameGl)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

// The floor: the same frame through the headless backend, which only counts it.
void BM_FightFrameHeadless(benchmark::State& state) {
    const Capture* capture = CaptureAt(static_cast<int>(state.range(0)));
    if (capture == nullptr) {
        state.SkipWithError("the fight did not start");
        return;
    }
    Engine::Render::HeadlessRenderer renderer;
    AddMeshes(renderer);
    // No clock read per frame here: at this cost it would time the clock itself.
    for (auto _ : state) {
        Draw(renderer, *capture);
    }
    ReportFrame(state, renderer.LastFrame(), capture->size);
}
BENCHMARK(BM_FightFrameHeadless)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
