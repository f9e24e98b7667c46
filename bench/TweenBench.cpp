#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/loop/Clock.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/Tween.h"

namespace {

constexpr int kTweens = 10'000;

// One frame's tween pass with 10,000 live float tweens, each writing its own value.
void BM_TweenUpdate10k(benchmark::State& state) {
    Engine::Runtime runtime(std::make_unique<Engine::FakeClock>());
    std::vector<float> values(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i) {
        float* value = &values[static_cast<size_t>(i)];
        Engine::Tween::To<float>([value] { return *value; }, [value](float v) { *value = v; }, 1.0f,
                                 1.0f)
            .SetLoops(-1, Engine::LoopType::Yoyo);
    }
    Engine::TweenManager& tweens = runtime.Tweens();
    for (auto _ : state) {
        tweens.Update(1.0f / 60.0f, 1.0f / 60.0f);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenUpdate10k);

// The floor for the pass above: the same 10,000 setters, each called once with
// a value that changes every frame, and nothing timed or eased.
void BM_TenThousandSetterCalls(benchmark::State& state) {
    std::vector<float> values(kTweens, 0.0f);
    std::vector<std::function<void(float)>> setters;
    for (int i = 0; i < kTweens; ++i) {
        float* value = &values[static_cast<size_t>(i)];
        setters.emplace_back([value](float v) { *value = v; });
    }
    float next = 0.0f;
    for (auto _ : state) {
        next += 1.0f / 60.0f;
        for (auto& setter : setters) {
            setter(next);
        }
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TenThousandSetterCalls);

}  // namespace
