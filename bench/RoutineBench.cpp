#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "engine/loop/Clock.h"
#include "engine/loop/Runtime.h"
#include "engine/routines/Routine.h"

namespace {

Engine::Routine OneStep(int& counter) {
    ++counter;
    co_yield nullptr;
    ++counter;
}

// Baseline: what one plain callback costs.
void BM_PlainFunctionCall(benchmark::State& state) {
    int counter = 0;
    std::function<void()> call = [&counter] { ++counter; };
    for (auto _ : state) {
        call();
        benchmark::DoNotOptimize(counter);
    }
}
BENCHMARK(BM_PlainFunctionCall);

// A routine made, stepped to its yield, stepped to its end and destroyed.
void BM_RoutineCreateStepFinish(benchmark::State& state) {
    int counter = 0;
    for (auto _ : state) {
        Engine::Routine routine = OneStep(counter);
        routine.MoveNext();
        routine.MoveNext();
        benchmark::DoNotOptimize(counter);
    }
}
BENCHMARK(BM_RoutineCreateStepFinish);

Engine::Routine Forever(int& counter) {
    for (;;) {
        ++counter;
        co_yield nullptr;
    }
}

// One frame's routine pass with 10,000 live routines that resume every frame.
void BM_TenThousandRoutinesPerFrame(benchmark::State& state) {
    Engine::Runtime runtime(std::make_unique<Engine::FakeClock>());
    int counter = 0;
    for (int i = 0; i < 10'000; ++i) {
        runtime.Routines().Start(Forever(counter));
    }
    for (auto _ : state) {
        runtime.Frame().frameCount += 1;
        runtime.Routines().ResumeFrame();
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(BM_TenThousandRoutinesPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
