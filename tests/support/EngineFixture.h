#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/StaticState.h"
#include "engine/log/LogCapture.h"
#include "engine/loop/Clock.h"
#include "engine/runtime/Runtime.h"
#include "engine/platform/FakePlatform.h"
#include "engine/settings/DataDirectory.h"
#include "support/TempDir.h"

namespace TestSupport {

// A running engine on a fake clock and a fake platform, with captured logs and a
// temporary data directory (so the settings store starts empty).
class EngineFixture : public testing::Test {
protected:
    EngineFixture() { Launch(); }

    // The app ends and starts again: the engine, the platform and every static start
    // over, and only what was stored in the data directory is still there.
    void Relaunch() {
        runtime.reset();
        Engine::StaticState::ResetAll();
        Launch();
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

    TempDir tempDir;
    Engine::LogCapture logs;
    Engine::FakePlatform* platform = nullptr;
    Engine::FakeClock* clockPtr = nullptr;
    std::unique_ptr<Engine::Runtime> runtime;

private:
    void Launch() {
        Engine::DataDirectory::Set(tempDir.Path());
        auto fake = std::make_unique<Engine::FakePlatform>();
        platform = fake.get();
        Engine::Platform::SetCurrent(std::move(fake));
        auto clock = std::make_unique<Engine::FakeClock>();
        clockPtr = clock.get();
        runtime = std::make_unique<Engine::Runtime>(std::move(clock));
    }
};

}  // namespace TestSupport
