/*
 * Drives the engine loop on a clock that moves only when told to, and checks how game time, real
 * time, fixed steps and a stopwatch relate. Advancing the clock and then stepping the runtime
 * makes one frame, while RunFor makes many short ones. Engine::Time is static state, which the
 * assertions read back after the frames.
 */
#include <gtest/gtest.h>

#include "engine/loop/Stopwatch.h"
#include "engine/loop/Time.h"
#include "support/EngineFixture.h"

namespace {

class FrameLoopTest : public TestSupport::EngineFixture {};

class FixedCounter : public Engine::Component {
public:
    int fixedSteps = 0;
    float fixedDelta = 0.0f;

protected:
    void OnFixedUpdate() override {
        ++fixedSteps;
        // Inside a fixed update DeltaTime gives the fixed step of 0.02 s, not the length of the
        // frame.
        fixedDelta = Engine::Time::DeltaTime();
    }
};

TEST_F(FrameLoopTest, TimeScaleScalesGameTimeButNotRealTime) {
    RunFor(1.0);
    EXPECT_NEAR(Engine::Time::GameTime(), 1.0, 1e-4);
    Engine::Time::SetTimeScale(0.0f);
    RunFor(2.0);
    EXPECT_NEAR(Engine::Time::GameTime(), 1.0, 1e-4);
    EXPECT_NEAR(Engine::Time::RealtimeSinceStartup(), 3.0, 1e-9);
    // Frames still count at time scale 0: 3 s at 60 frames a second make 180.
    EXPECT_EQ(Engine::Time::FrameCount(), 180);
}

TEST_F(FrameLoopTest, AStallIsCappedForGameTimeButRealTimeCountsIt) {
    clockPtr->Advance(5.0);
    runtime->Step();
    EXPECT_NEAR(Engine::Time::DeltaTime(), 1.0f / 3.0f, 1e-6);
    EXPECT_NEAR(Engine::Time::RealtimeSinceStartup(), 5.0, 1e-9);
}

TEST_F(FrameLoopTest, FixedStepsFollowGameTimeAndAreBoundedPerFrame) {
    auto& counter = scene().CreateGameObject("physics").AddComponent<FixedCounter>();
    RunFor(1.0);
    EXPECT_NEAR(counter.fixedSteps, 50, 1);
    EXPECT_FLOAT_EQ(counter.fixedDelta, 0.02f);

    counter.fixedSteps = 0;
    clockPtr->Advance(10.0);  // a long stall: capped step, bounded fixed steps
    runtime->Step();
    EXPECT_LE(counter.fixedSteps, runtime->Frame().maximumFixedStepsPerFrame);

    counter.fixedSteps = 0;
    Engine::Time::SetTimeScale(0.0f);
    RunFor(1.0);
    EXPECT_EQ(counter.fixedSteps, 0);
}

TEST_F(FrameLoopTest, StopwatchMeasuresRealTimeWhileRunning) {
    Engine::Stopwatch watch;
    watch.Start();
    RunFor(1.5);
    watch.Stop();
    RunFor(1.0);
    EXPECT_NEAR(watch.ElapsedSeconds(), 1.5, 1e-9);
    watch.Start();
    RunFor(0.5);
    // A second start adds to the earlier time: 1.5 + 0.5 = 2.0, without the 1.0 s spent stopped.
    EXPECT_NEAR(watch.ElapsedSeconds(), 2.0, 1e-9);
}

}  // namespace
