/*
 * Times engine routines being created, stepped and resumed in bulk, next to two cheaper
 * yardsticks: a std::function call and a bare C++20 coroutine. The coroutines take an int by
 * reference and increment it on each resume, so every step does the same small visible work. Setup
 * stays outside the timed loops in the two bulk cases, and both count one item per resume, so
 * their rates compare directly.
 */
#include <benchmark/benchmark.h>

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

#include "engine/loop/Clock.h"
#include "engine/runtime/Runtime.h"
#include "engine/routines/Routine.h"

namespace {

constexpr int kRoutines = 10'000;

// Adds 2 to the counter over a full run, one on each side of the yield. The coroutine frame keeps
// the reference, so the caller's int must outlive the steps.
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

// Has no end, so the number of live routines stays at kRoutines however many passes are timed.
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
    for (int i = 0; i < kRoutines; ++i) {
        runtime.Routines().Start(Forever(counter));
    }
    for (auto _ : state) {
        // Only the routine pass is timed, not a whole runtime step, so the frame number is
        // advanced by hand to make each pass a new frame.
        runtime.Frame().frameCount += 1;
        runtime.Routines().ResumeFrame();
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * kRoutines);
}
BENCHMARK(BM_TenThousandRoutinesPerFrame)->Unit(benchmark::kMicrosecond);

// The floor for the pass above: the least C++20 coroutine that yields, with
// 10,000 of them resumed in a loop and nothing waited on.
struct BareCoroutine {
    struct promise_type {
        BareCoroutine get_return_object() {
            return {std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        // Creating the coroutine runs none of its body; the first resume() does the first
        // increment.
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(std::nullptr_t) noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    // Nothing here destroys the frame when the struct goes away, which is why the handle can be
    // taken from a temporary and used later.
    std::coroutine_handle<promise_type> handle;
};

BareCoroutine BareForever(int& counter) {
    for (;;) {
        ++counter;
        co_yield nullptr;
    }
}

void BM_TenThousandBareCoroutineResumes(benchmark::State& state) {
    int counter = 0;
    std::vector<std::coroutine_handle<BareCoroutine::promise_type>> handles;
    for (int i = 0; i < kRoutines; ++i) {
        handles.push_back(BareForever(counter).handle);
    }
    for (auto _ : state) {
        for (auto handle : handles) {
            handle.resume();
        }
    }
    benchmark::DoNotOptimize(counter);
    // The coroutines are still suspended at their yield, so each frame has to be freed by hand,
    // after the timing.
    for (auto handle : handles) {
        handle.destroy();
    }
    state.SetItemsProcessed(state.iterations() * kRoutines);
}
BENCHMARK(BM_TenThousandBareCoroutineResumes)->Unit(benchmark::kMicrosecond);

}  // namespace
