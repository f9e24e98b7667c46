#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/log/LogCapture.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Runtime.h"
#include "support/TempDir.h"

namespace TestSupport {

// A running engine on a fake clock, with captured logs and a temporary folder.
class EngineFixture : public testing::Test {
protected:
    EngineFixture() {
        auto clock = std::make_unique<Engine::FakeClock>();
        clockPtr = clock.get();
        runtime = std::make_unique<Engine::Runtime>(std::move(clock));
    }
    // Before the members of derived fixtures go, so that destroy hooks can still use them.
    void TearDown() override { runtime.reset(); }

    Engine::Scene& scene() { return runtime->GetScene(); }
    void RunFor(double seconds, double fps = 60.0) { runtime->RunFor(seconds, fps); }
    void RunFrames(int frames, double fps = 60.0) {
        for (int i = 0; i < frames; ++i) {
            runtime->RunFor(1.0 / fps, fps);
        }
    }

    Engine::LogCapture logs;
    TempDir tempDir;
    Engine::FakeClock* clockPtr = nullptr;
    std::unique_ptr<Engine::Runtime> runtime;
};

}  // namespace TestSupport
