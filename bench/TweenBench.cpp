#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/loop/Clock.h"
#include "engine/loop/Runtime.h"
#include "engine/tween/Tween.h"

namespace {

// One frame's tween pass with 10,000 live float tweens, each writing its own value.
void BM_TweenUpdate10k(benchmark::State& state) {
    constexpr int kTweens = 10000;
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

}  // namespace
