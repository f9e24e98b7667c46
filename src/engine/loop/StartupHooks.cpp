/*
 * Keeps two static lists of callbacks and runs each in registration order. Running a list empties
 * it, so a repeated run calls only hooks added since.
 */
#include "engine/loop/StartupHooks.h"

#include <vector>

#include "engine/core/StaticState.h"

namespace Engine {

namespace {

struct Hooks {
    std::vector<std::function<void()>> before;
    std::vector<std::function<void()>> after;
};

Hooks& Registry() {
    static Hooks hooks;
    return hooks;
}

const bool kStartupHooksReset = StaticState::RegisterReset([] { Registry() = Hooks(); });

void RunAll(std::vector<std::function<void()>>& hooks) {
    // Each hook runs once; one may register more while running.
    std::vector<std::function<void()>> running;
    // Swapping first keeps the iteration valid when a hook registers another; the new one waits in
    // `hooks` for the next run.
    running.swap(hooks);
    for (auto& hook : running) {
        hook();
    }
}

}  // namespace

void StartupHooks::BeforeFirstScene(std::function<void()> hook) {
    Registry().before.push_back(std::move(hook));
}

void StartupHooks::AfterFirstScene(std::function<void()> hook) {
    Registry().after.push_back(std::move(hook));
}

void StartupHooks::RunBefore() {
    RunAll(Registry().before);
}
void StartupHooks::RunAfter() {
    RunAll(Registry().after);
}

}  // namespace Engine
