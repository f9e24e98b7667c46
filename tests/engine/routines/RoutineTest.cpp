/*
 * Drives coroutine routines through the host of the fixture's runtime, in simulated time. Small
 * coroutines yield one kind of wait or another and note their progress in a flag or log they hold
 * by reference. A test starts them, moves time on with RunFor or RunFrames, then compares what was
 * noted. The flags and logs belong to the test body, so they must stay alive for as long as a
 * routine can still resume.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/loop/Time.h"
#include "engine/routines/Routine.h"
#include "support/EngineFixture.h"

namespace {

using Engine::Routine;

class RoutineTest : public TestSupport::EngineFixture {
protected:
    Engine::RoutineHost& host() { return runtime->Routines(); }
};

// One routine per kind of wait, each marking when it is over.
Routine GameSeconds(double s, bool& done) {
    co_yield Engine::WaitSeconds{s};
    done = true;
}
Routine RealSeconds(double s, bool& done) {
    co_yield Engine::WaitRealSeconds{s};
    done = true;
}

TEST_F(RoutineTest, GameTimeWaitsStandStillAtTimeScaleZeroWhileRealTimeWaitsRunOut) {
    bool game = false, real = false;
    Engine::Time::SetTimeScale(0.0f);
    host().Start(GameSeconds(1.0, game));
    host().Start(RealSeconds(1.0, real));

    // 0.95 s and then 1.05 s bracket the 1.0 s deadline, so the length of a frame does not decide
    // the result.
    RunFor(0.95);
    EXPECT_FALSE(real);
    RunFor(0.1);
    EXPECT_TRUE(real);
    EXPECT_FALSE(game);

    // The game wait gained nothing at scale 0 and still owes its full second. At scale 2, 0.45 s
    // of running gives 0.9 s, too little; another 0.1 s brings it to 1.1 s.
    Engine::Time::SetTimeScale(2.0f);
    RunFor(0.45);
    EXPECT_FALSE(game);
    RunFor(0.1);
    EXPECT_TRUE(game);
}

// Notes the frame number of its steps. A yield follows the third note as well, so it takes one
// more resume to leave the loop and end.
Routine Counter(std::vector<int>& steps) {
    for (int i = 0; i < 3; ++i) {
        steps.push_back(static_cast<int>(Engine::Time::FrameCount()));
        co_yield nullptr;
    }
}

TEST_F(RoutineTest, FirstStepRunsAtStartAndNextFrameWaitsOneFrame) {
    std::vector<int> steps;
    RunFrames(1);
    // Start runs the body up to its first co_yield before it returns, which is why frame 1 is
    // noted without another frame.
    host().Start(Counter(steps));
    EXPECT_EQ(steps, (std::vector<int>{1}));
    // Frames 2 and 3 add notes; frame 4 just resumes past the last yield, and the count drops to
    // 0.
    RunFrames(3);
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(host().Count(), 0u);
}

Routine Inner(std::vector<std::string>& log) {
    log.push_back("inner start");
    co_yield Engine::WaitSeconds{0.5};
    log.push_back("inner end");
}

Routine Outer(std::vector<std::string>& log) {
    log.push_back("outer start");
    // Inner takes its first step within the same step of Outer, so both start lines are logged
    // before Start returns.
    co_yield Inner(log);
    log.push_back("outer end");
}

TEST_F(RoutineTest, AYieldedRoutineRunsToItsEndBeforeTheParentGoesOn) {
    std::vector<std::string> log;
    host().Start(Outer(log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
    RunFor(0.4);
    EXPECT_EQ(log.size(), 2u);
    RunFor(0.2);
    EXPECT_EQ(log,
              (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
}

TEST_F(RoutineTest, StoppingEndsTheRoutineAndWhatItWaitsFor) {
    std::vector<std::string> log;
    auto id = host().Start(Outer(log));
    // Stopped while Inner's 0.5 s wait is pending. The following 1.0 s would be enough for both
    // end lines, so a log still at two entries shows that parent and child are gone.
    host().Stop(id);
    RunFor(1.0);
    EXPECT_FALSE(host().IsRunning(id));
    EXPECT_EQ(log.size(), 2u);
}

Routine Throws(bool& reachedThrow) {
    // Yields first so that the exception leaves a step resumed by the host in a frame, not the
    // call to Start.
    co_yield nullptr;
    reachedThrow = true;
    throw std::runtime_error("gauge broke");
}

TEST_F(RoutineTest, AThrowingRoutineIsLoggedAndEndsWhileOthersGoOn) {
    bool reached = false, other = false;
    host().Start(Throws(reached));
    host().Start(GameSeconds(0.5, other));
    RunFor(1.0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(other);
    EXPECT_TRUE(logs.Contains(Engine::LogChannel::Exception, "gauge broke"));
    EXPECT_EQ(host().Count(), 0u);
}

class Latch : public Engine::CustomWait {
public:
    bool open = false;
    bool KeepWaiting() override { return !open; }
};

Routine EveryWait(std::shared_ptr<Latch> latch, bool& flag, std::vector<std::string>& log) {
    co_yield Engine::WaitUntil{[&flag] { return flag; }};
    log.push_back("condition");
    co_yield std::shared_ptr<Engine::CustomWait>(latch);
    log.push_back("custom");
    co_yield Engine::WaitFixedStep{};
    // After a fixed step wait the delta time must read as the fixed step; "?" makes the final log
    // comparison fail.
    log.push_back(Engine::Time::DeltaTime() == Engine::Time::FixedDeltaTime() ? "fixed" : "?");
    co_yield Engine::WaitEndOfFrame{};
    log.push_back("end of frame");
}

TEST_F(RoutineTest, ConditionCustomFixedAndEndOfFrameWaits) {
    auto latch = std::make_shared<Latch>();
    bool flag = false;
    std::vector<std::string> log;
    host().Start(EveryWait(latch, flag, log));
    RunFrames(3);
    EXPECT_TRUE(log.empty());
    flag = true;
    // The condition now holds, but the closed latch stops the routine at its second wait.
    RunFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"condition"}));
    latch->open = true;
    RunFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"condition", "custom", "fixed", "end of frame"}));
}

Routine HoldsAPredicate(std::function<bool()> predicate) {
    co_yield Engine::WaitUntil{std::move(predicate)};
}

TEST_F(RoutineTest, AWaitBuiltInsideTheYieldIsDestroyedOnce) {
    auto shared = std::make_shared<int>(1);
    host().Start(HoldsAPredicate([shared] { return *shared > 0; }));
    RunFrames(2);
    EXPECT_EQ(host().Count(), 0u);
    // The test's own pointer is the one owner left. A copy of the predicate leaked in the
    // parameter, the wait or the coroutine frame would keep the count above 1.
    EXPECT_EQ(shared.use_count(), 1);
}

TEST_F(RoutineTest, RoutinesOfAComponentEndWithIt) {
    bool done = false;
    auto& object = scene().CreateGameObject("owner");
    auto& owner = object.AddComponent<Engine::Component>();
    // The second argument ties the routine to the component, so destroying the object ends it
    // before its second is up.
    host().Start(GameSeconds(1.0, done), &owner);
    scene().Destroy(object);
    RunFor(2.0);
    EXPECT_FALSE(done);
    EXPECT_EQ(host().Count(), 0u);
}

TEST_F(RoutineTest, DefinitionIsSharedByOneFunctionAndDiffersBetweenFunctions) {
    bool a = false;
    // None of the three is handed to a host. The text comes from the function and not from its
    // arguments: 1.0 and 2.0 give equal definitions.
    Routine first = GameSeconds(1.0, a);
    Routine second = GameSeconds(2.0, a);
    Routine third = RealSeconds(1.0, a);
    EXPECT_EQ(first.Definition(), second.Definition());
    EXPECT_NE(first.Definition(), third.Definition());
    EXPECT_NE(first.Definition().find("GameSeconds"), std::string_view::npos);
}

// Starts routines from inside its own steps, and from a destructor when its
// nested routine ends, so that the host's list grows under the running step.
struct StartsOnDestruction {
    Engine::RoutineHost& host;
    std::vector<std::string>& log;
    ~StartsOnDestruction();
};

// The name is taken by value so that the coroutine keeps its own copy; a reference to the caller's
// temporary would dangle after the first yield.
Routine Leaf(std::vector<std::string>& log, std::string name) {
    log.push_back(name);
    co_yield nullptr;
}

StartsOnDestruction::~StartsOnDestruction() {
    host.Start(Leaf(log, "from a destructor"));
}

Routine NestedThatStartsOnEnd(Engine::RoutineHost& host, std::vector<std::string>& log) {
    // The guard lives in the coroutine's frame, so its destructor calls Start while the host is
    // still busy ending this routine.
    StartsOnDestruction guard{host, log};
    co_yield nullptr;
}

Routine Spawner(Engine::RoutineHost& host, std::vector<std::string>& log) {
    // Many starts in one step, so that a list in contiguous storage would have to move while this
    // routine is running.
    for (int i = 0; i < 200; ++i) {
        host.Start(Leaf(log, "leaf"));
    }
    log.push_back("spawner goes on");
    co_yield NestedThatStartsOnEnd(host, log);
    log.push_back("spawner ends");
}

TEST_F(RoutineTest, RoutinesStartedDuringAStepLeaveTheRunningOneIntact) {
    std::vector<std::string> log;
    host().Start(Spawner(host(), log));
    RunFrames(3);
    const auto count = [&log](const std::string& line) {
        return std::count(log.begin(), log.end(), line);
    };
    // Counts are compared instead of the whole log, so the order of the lines is left open.
    EXPECT_EQ(count("leaf"), 200);
    EXPECT_EQ(count("spawner goes on"), 1);
    EXPECT_EQ(count("from a destructor"), 1);
    EXPECT_EQ(count("spawner ends"), 1);
    EXPECT_EQ(host().Count(), 0u);
}

}  // namespace
