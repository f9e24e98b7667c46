/*
 * Drives the coroutine scheduler with small routines and checks what they leave behind in logs,
 * counters and callbacks. Each test starts work through CoroutineController, advances the engine
 * with RunFor or RunFrames, and then compares the result. The routines and lambdas write to locals
 * of the test by reference, so the order and number of entries show which steps ran. Run lengths
 * are chosen just before or just after a wait ends, so changing a delay means changing the runs
 * around it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/loop/Time.h"
#include "foundation/coroutine/ActionExtensions.h"
#include "foundation/coroutine/CoroutineController.h"
#include "foundation/coroutine/CoroutineWorker.h"
#include "support/EngineFixture.h"

namespace {

using BrixelCoroutine::BrixCoroutine;
using BrixelCoroutine::CoroutineController;
using BrixelCoroutine::CoroutineWorker;
using Engine::LogChannel;
using Engine::Routine;

class SchedulerTest : public TestSupport::EngineFixture {
protected:
    // With the debug switch on, a missing info line can only be the work of a logger's own
    // threshold.
    void SetUp() override { BrixelLog::BrixLog::IsDebugModeOn = true; }
};

// Logs before and after its wait, so a routine cut off in between leaves only its step line. The
// name is taken by value because the coroutine keeps its own copy across the wait; the log is a
// reference and must outlive the routine.
Routine WaitReal(double seconds, std::vector<std::string>& log, std::string name) {
    log.push_back(name + " step");
    co_yield Engine::WaitRealSeconds{seconds};
    log.push_back(name + " done");
}

// Has no wait, so its single step both records the frame and ends the routine.
Routine FrameStamp(int64_t& frame) {
    frame = Engine::Time::FrameCount();
    co_return;
}

TEST_F(SchedulerTest, DelaysRunInRealTimeUnlessGameTimeIsAskedFor) {
    Engine::Time::SetTimeScale(0.0f);
    int real = 0, game = 0;
    CoroutineController::DoAfterGivenTime(1.0f, [&] { ++real; });
    CoroutineController::DoAfterGivenTime(1.0f, [&] { ++real; });
    // The two trailing false arguments set this delay apart from the others: it makes no progress
    // while the time scale is 0.
    CoroutineController::DoAfterGivenTime(
        1.0f, [&] { ++game; }, std::nullopt, false, false);
    RunFor(1.1);
    EXPECT_EQ(real, 2);  // two unkeyed delays run independently
    EXPECT_EQ(game, 0);
    Engine::Time::SetTimeScale(1.0f);
    RunFor(1.1);
    EXPECT_EQ(game, 1);
}

TEST_F(SchedulerTest, ASecondStartOfOneDefinitionIsRefused) {
    std::vector<std::string> log;
    int finished = 0;
    // Without an explicit key, the key comes from the routine's definition and not from its
    // arguments, so "a" and "b" collide. The refused start runs neither its body nor its callback,
    // which leaves finished at 1.
    CoroutineController::StartCoroutine(WaitReal(1.0, log, "a"), false, [&](bool) { ++finished; });
    CoroutineController::StartCoroutine(WaitReal(1.0, log, "b"), false, [&](bool) { ++finished; });
    // The routine passed to GenerateKey only supplies the key. Its body never runs, or "key step"
    // would show up in the log below.
    EXPECT_TRUE(logs.Contains(LogChannel::Error,
                              "Coroutine ALREADY exists! Key: " +
                                  CoroutineController::GenerateKey(WaitReal(0, log, "key")) +
                                  "\nHint: You can override it or if you want multiple "
                                  "instances then give this coroutine a key!"));
    RunFor(2.0);
    EXPECT_EQ(log, (std::vector<std::string>{"a step", "a done"}));
    EXPECT_EQ(finished, 1);
}

TEST_F(SchedulerTest, KeyedRoutineFirstStepRunsOneFrameAfterTheStart) {
    int64_t frame = -1;
    RunFrames(3);
    CoroutineController::StartCoroutine(FrameStamp(frame), "stamp");
    // The start itself runs nothing, so the frame is still -1. Three frames have passed, and the
    // next one runs the body and stamps 4.
    EXPECT_EQ(frame, -1);
    EXPECT_TRUE(CoroutineController::IsCoroutineRunning("stamp"));
    RunFrames(1);
    EXPECT_EQ(frame, 4);
    RunFrames(1);
    EXPECT_FALSE(CoroutineController::IsCoroutineRunning("stamp"));
    EXPECT_TRUE(CoroutineWorker::Instance()->ActiveCoroutines.empty());
}

TEST_F(SchedulerTest, OverrideStopsTheOldRoutineAfterItsCurrentWait) {
    std::vector<std::string> log;
    std::vector<std::string> callbacks;
    CoroutineController::StartCoroutine(WaitReal(2.0, log, "old"), "k", false, [&](bool stopped) {
        callbacks.push_back(stopped ? "old stopped" : "old ended");
    });
    RunFor(0.5);
    CoroutineController::StartCoroutine(WaitReal(3.0, log, "new"), "k", true, [&](bool stopped) {
        callbacks.push_back(stopped ? "new stopped" : "new ended");
    });
    // Its logger's threshold is Warning, so the override notice stays silent.
    EXPECT_FALSE(logs.Contains(LogChannel::Info, "OVERRIDEN"));
    // The old wait ends at about 2.0 s, inside this loop, and must not release the key that the
    // new routine now holds. The new wait begins one frame after its start at 0.5 s, so 30 runs of
    // 0.1 s stop just short of its end.
    for (int i = 0; i < 30; ++i) {
        RunFor(0.1);
        EXPECT_TRUE(CoroutineController::IsCoroutineRunning("k")) << i;
    }
    EXPECT_EQ(callbacks, (std::vector<std::string>{"old stopped"}));
    EXPECT_EQ(log, (std::vector<std::string>{"old step", "new step"}));  // old never resumed
    RunFor(0.6);
    EXPECT_EQ(callbacks, (std::vector<std::string>{"old stopped", "new ended"}));
    EXPECT_FALSE(CoroutineController::IsCoroutineRunning("k"));
}

TEST_F(SchedulerTest, StopReportsAtOnceAndCallsBackWhenTheWaitRunsOut) {
    std::vector<std::string> log;
    std::vector<std::pair<std::string, bool>> finishedEvents;
    CoroutineController::CoroutineFinished.Add([&](BrixCoroutine& record, bool stopped) {
        finishedEvents.emplace_back(record.Key, stopped);
    });
    int callbacks = 0;
    // A stop adds 1 and a normal end adds 100, so a total of 1 proves a single callback with the
    // stopped flag set.
    CoroutineController::StartCoroutine(WaitReal(10.0, log, "long"), "long", false,
                                        [&](bool stopped) { callbacks += stopped ? 1 : 100; });
    RunFor(1.0);
    CoroutineController::StopCoroutine("long");
    EXPECT_EQ(finishedEvents, (std::vector<std::pair<std::string, bool>>{{"long", true}}));
    EXPECT_FALSE(CoroutineController::IsCoroutineRunning("long"));
    // 1.0 + 8.9 = 9.9 s is still inside the 10 s wait; the next 0.2 s crosses its end. The late
    // callback does not raise CoroutineFinished a second time.
    RunFor(8.9);
    EXPECT_EQ(callbacks, 0);
    RunFor(0.2);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(finishedEvents.size(), 1u);

    CoroutineController::StopCoroutine("long");
    EXPECT_TRUE(logs.Contains(LogChannel::Error, "Coroutine does NOT exist! Key: long"));
}

// Yields once first, so the exception is thrown when the scheduler resumes the routine.
Routine Explodes() {
    co_yield nullptr;
    throw std::runtime_error("boom");
}

TEST_F(SchedulerTest, AThrowingKeyedRoutineEndsAndFreesItsKey) {
    // Starts as true so that false below proves the callback ran, and that a throw counts as an
    // end and not as a stop.
    bool stoppedFlag = true;
    CoroutineController::StartCoroutine(Explodes(), "fragile", false,
                                        [&](bool stopped) { stoppedFlag = stopped; });
    RunFrames(3);
    EXPECT_TRUE(logs.Contains(LogChannel::Exception, "boom"));
    EXPECT_FALSE(stoppedFlag);
    EXPECT_FALSE(CoroutineController::IsCoroutineRunning("fragile"));
    EXPECT_EQ(CoroutineController::Coroutines.count("fragile"), 0u);
}

TEST_F(SchedulerTest, ConditionAndFixedUpdateShortcuts) {
    bool ready = false;
    int conditionRuns = 0, fixedRuns = 0;
    CoroutineController::DoAfterCondition([&] { return ready; }, [&] { ++conditionRuns; }, "cond");
    CoroutineController::DoAfterFixedUpdate([&] { ++fixedRuns; });
    BrixelCoroutine::ActionExtensions::DoAfterGivenTime([&] { ++fixedRuns; }, 0.5f);
    RunFor(1.0);
    EXPECT_EQ(conditionRuns, 0);
    // One run comes from the fixed update and one from the 0.5 s delay.
    EXPECT_EQ(fixedRuns, 2);
    ready = true;
    RunFrames(2);
    EXPECT_EQ(conditionRuns, 1);
    EXPECT_FALSE(CoroutineController::IsCoroutineRunning("cond"));
}

}  // namespace
