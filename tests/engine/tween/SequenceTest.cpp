/*
 * Checks that a sequence plays tweens, intervals and callbacks on one timeline, and that loops,
 * kills and late additions behave. Each test builds a sequence from tweens on local floats, moves
 * time on with RunFor and then compares values and callback counts. A sequence has to be built
 * before it first runs, and a tween can join it only while that tween has not started.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/Tween.h"
#include "support/EngineFixture.h"

namespace {

using Engine::Ease;
using Engine::LogChannel;
using Engine::LoopType;
using Engine::SequenceHandle;
using Engine::Tween;
using Engine::TweenHandle;

// In units of the value: for a tween covering 10 units a second it allows 2 ms of drift.
constexpr float kSequenceTolerance = 2e-2f;

class SequenceTest : public TestSupport::EngineFixture {
protected:
    // The tween keeps a reference to v, so v must outlive it. With linear easing the expected
    // values are plain proportions of the elapsed time.
    static TweenHandle Linear(float& v, float end, float duration) {
        return Tween::To<float>([&v] { return v; }, [&v](float x) { v = x; }, end, duration)
            .SetEase(Ease::Linear);
    }
};

TEST_F(SequenceTest, TimelineHitsValuesAndCallbacksAtTheirTimes) {
    float a = 0.0f, b = 0.0f, c = 0.0f;
    std::vector<std::string> events;
    SequenceHandle sequence = Tween::Sequence()
                                  .Append(Linear(a, 10.0f, 1.0f))  // 0 .. 1
                                  .Join(Linear(b, 5.0f, 0.5f))     // 0 .. 0.5
                                  .AppendInterval(0.5f)            // 1 .. 1.5
                                  .AppendCallback([&] { events.push_back("callback"); })  // 1.5
                                  .Append(Linear(a, 0.0f, 1.0f))  // 1.5 .. 2.5, from where a stands
                                  .Insert(0.25f, Linear(c, 1.0f, 0.5f))  // 0.25 .. 0.75
                                  .InsertCallback(0.0f, [&] { events.push_back("zero"); })
                                  .OnStart([&] { events.push_back("start"); })
                                  .OnComplete([&] { events.push_back("complete"); });

    // 1 + 0.5 + 1 from the appended parts; the joined and inserted tweens end inside that span and
    // add nothing.
    EXPECT_FLOAT_EQ(sequence.Duration(), 2.5f);

    RunFor(0.5);
    EXPECT_NEAR(a, 5.0f, kSequenceTolerance);
    EXPECT_NEAR(b, 5.0f, kSequenceTolerance);
    EXPECT_NEAR(c, 0.5f, kSequenceTolerance);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "zero"}));

    RunFor(0.75);  // 1.25
    EXPECT_EQ(a, 10.0f);
    EXPECT_EQ(b, 5.0f);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(events.size(), 2u);

    RunFor(0.5);  // 1.75
    EXPECT_EQ(events.back(), "callback");
    // 0.25 s into the way back: 10 - 10 * 0.25.
    EXPECT_NEAR(a, 7.5f, kSequenceTolerance);
    EXPECT_TRUE(sequence.IsPlaying());

    RunFor(0.85);  // 2.6
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "zero", "callback", "complete"}));
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, PrependIntervalShiftsEverything) {
    float x = 0.0f;
    int calls = 0;
    Tween::Sequence()
        .Append(Linear(x, 1.0f, 1.0f))
        .InsertCallback(0.0f, [&] { ++calls; })
        .PrependInterval(0.5f);
    // The half second in front moves the callback from 0 to 0.5 and the tween to 0.5 .. 1.5.
    RunFor(0.4);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(calls, 0);
    RunFor(0.6);  // 1.0
    EXPECT_NEAR(x, 0.5f, kSequenceTolerance);
    EXPECT_EQ(calls, 1);
}

TEST_F(SequenceTest, LoopsRestartFromTheStartOrPlayBack) {
    for (LoopType type : {LoopType::Restart, LoopType::Yoyo}) {
        SCOPED_TRACE(static_cast<int>(type));
        float x = 0.0f;
        int steps = 0;
        int completions = 0;
        Tween::Sequence()
            .Append(Linear(x, 1.0f, 0.5f))
            .SetLoops(2, type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++completions; });
        RunFor(0.6);
        // 0.1 s into the second loop of 0.5 s is a fifth of the way: 0.2 going forwards again, 1 -
        // 0.2 going back.
        EXPECT_NEAR(x, type == LoopType::Restart ? 0.2f : 0.8f, kSequenceTolerance);
        RunFor(0.5);
        EXPECT_EQ(x, type == LoopType::Restart ? 1.0f : 0.0f);
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(SequenceTest, KillingTheSequenceFromItsOwnCallbackStopsIt) {
    float x = 0.0f;
    SequenceHandle sequence = Tween::Sequence();
    int kills = 0;
    // The callback holds the handle by reference, which is why sequence is declared before the
    // chain is built. The kill comes at 0.5, so the tween to 5 never starts and x stays at 1.
    sequence.Append(Linear(x, 1.0f, 0.5f))
        .AppendCallback([&] { sequence.Kill(); })
        .Append(Linear(x, 5.0f, 0.5f))
        .OnKill([&] { ++kills; });
    RunFor(1.5);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, BadAdditionsAreLoggedAndIgnored) {
    float x = 0.0f;
    TweenHandle running = Linear(x, 1.0f, 1.0f);
    RunFor(0.1);
    SequenceHandle sequence = Tween::Sequence().Append(running);
    EXPECT_TRUE(logs.Contains(LogChannel::Error, "has not started"));
    EXPECT_TRUE(running.IsActive());  // still a tween of its own

    float y = 0.0f;
    TweenHandle fresh = Linear(y, 1.0f, 0.5f);
    sequence.Append(fresh);
    EXPECT_FALSE(fresh.IsActive());  // it belongs to the sequence now
    sequence.Append(fresh);
    EXPECT_EQ(logs.Count(LogChannel::Error, "has not started"), 2u);

    // Starts the sequence, so the next addition comes too late; the log is cleared so that only
    // the new error can match.
    RunFor(0.1);
    logs.Clear();
    sequence.AppendInterval(1.0f);
    EXPECT_TRUE(logs.Contains(LogChannel::Error, "once it has started"));
    // 0.6 s in all: enough for the 0.5 s tween, but not if the refused second had been added.
    RunFor(0.5);
    EXPECT_EQ(y, 1.0f);
    EXPECT_FALSE(sequence.IsActive());
}

}  // namespace
