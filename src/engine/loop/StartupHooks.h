#pragma once

#include <functional>

namespace Engine {

// Work that must run once before the first scene is built and once after it
// (subscriptions that must exist before any component wakes, SDK start-up).
// The composition root registers them and calls RunBefore/RunAfter around
// building the first scene.
class StartupHooks {
public:
    static void BeforeFirstScene(std::function<void()> hook);
    static void AfterFirstScene(std::function<void()> hook);
    static void RunBefore();
    static void RunAfter();
};

}  // namespace Engine
