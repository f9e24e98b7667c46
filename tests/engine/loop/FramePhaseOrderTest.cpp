/*
 * Runs one frame with a recorder hooked into each phase and compares the resulting log with
 * frameOrder. Services, components, routines and a tween all append to a single Log owned by the
 * test. A warm-up frame runs first and its entries are thrown away, so only the second frame is
 * compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/routines/Routine.h"
#include "engine/routines/Waits.h"
#include "engine/tween/Tween.h"
#include "support/EngineFixture.h"

namespace {

using Engine::Routine;
using Log = std::vector<std::string>;

// The order of one frame, as Runtime.h writes it down. One frame of 20 ms runs one
// fixed step, so every phase shows up exactly once (web requests aside: they need a
// server).
const Log frameOrder = {
    "fixed-step service",
    "fixed update",
    "fixed-step routine",
    "input service",
    "first frame",
    "update",
    "routine",
    "tween",
    "late update",
    "render service",
    "end-of-frame routine",
    "destroy",
};

// Has had its first frame already: components get fixed updates only after it.
class PhaseRecorder : public Engine::Component {
public:
    // Used without a null check, so it must be set before the next frame runs.
    Log* log = nullptr;

protected:
    void OnFixedUpdate() override { log->push_back("fixed update"); }
    void OnUpdate() override { log->push_back("update"); }
    void OnLateUpdate() override { log->push_back("late update"); }
};

// Joins after the warm-up frame, so that its first frame falls inside the measured one.
class Newcomer : public Engine::Component {
public:
    Log* log = nullptr;

protected:
    void OnFirstFrame() override { log->push_back("first frame"); }
};

// Its object is marked for destruction before the measured frame, yet the entry is expected last:
// Destroy takes effect at the end of the frame.
class DestroyRecorder : public Engine::Component {
public:
    Log* log = nullptr;

protected:
    void OnDestroy() override { log->push_back("destroy"); }
};

// The coroutine keeps the reference, not a copy, so the log must outlive the routine.
Routine AfterFixedStep(Log& log) {
    co_yield Engine::WaitFixedStep{};
    log.push_back("fixed-step routine");
}
Routine NextFrame(Log& log) {
    co_yield nullptr;
    log.push_back("routine");
}
Routine AtEndOfFrame(Log& log) {
    co_yield Engine::WaitEndOfFrame{};
    log.push_back("end-of-frame routine");
}

class FramePhaseOrderTest : public TestSupport::EngineFixture {};

TEST_F(FramePhaseOrderTest, OneFrameRunsEveryPhaseInTheWrittenOrder) {
    Log log;
    // Registered out of phase order, so the expected order can only come from the phases
    // themselves.
    for (auto [phase, name] : {std::pair{Engine::FramePhase::Render, "render service"},
                               std::pair{Engine::FramePhase::Input, "input service"},
                               std::pair{Engine::FramePhase::FixedStep, "fixed-step service"}}) {
        runtime->AddService(phase, [&log, label = std::string(name)] { log.push_back(label); });
    }
    scene().CreateGameObject("recorder").AddComponent<PhaseRecorder>().log = &log;
    RunFor(0.02, 50.0);
    log.clear();

    scene().CreateGameObject("newcomer").AddComponent<Newcomer>().log = &log;
    auto& doomed = scene().CreateGameObject("doomed");
    doomed.AddComponent<DestroyRecorder>().log = &log;
    scene().Destroy(doomed);
    // Started in the reverse of the order they resume in, so starting order cannot produce the
    // expected log.
    runtime->Routines().Start(AtEndOfFrame(log));
    runtime->Routines().Start(NextFrame(log));
    runtime->Routines().Start(AfterFixedStep(log));
    float value = 0.0f;
    // The setter does the logging, so the tween must write its value exactly once in the frame.
    Engine::Tween::To<float>([&value] { return value; },
                             [&value, &log](float v) {
                                 value = v;
                                 log.push_back("tween");
                             },
                             1.0f, 10.0f);

    RunFor(0.02, 50.0);

    EXPECT_EQ(log, frameOrder);
}

}  // namespace
