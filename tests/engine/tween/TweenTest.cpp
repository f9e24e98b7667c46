/*
 * Checks single tweens from start to end: easing, delay, loops, killing, completing, targets, time
 * bases and calls made from inside callbacks. A tween reads its start through a getter, writes its
 * steps through a setter and reports through callbacks; RunFor moves the clock and drives the
 * updates. Values in mid-flight are compared within a tolerance, while a finished tween must stand
 * on its end value exactly. Handles may outlive their tween and then read as inactive.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/loop/Time.h"
#include "engine/tween/Tween.h"
#include "support/EngineFixture.h"

namespace {

using Engine::Ease;
using Engine::LoopType;
using Engine::Tween;
using Engine::TweenHandle;

// Summed float frame steps land a hair off exact times.
constexpr float kTweenTolerance = 2e-3f;

// Tweens made by FloatTween capture this and write to value. Googletest builds a new fixture for
// each test, so value starts at 0 there; tests that loop over cases set it back themselves.
class TweenTest : public TestSupport::EngineFixture {
protected:
    TweenHandle FloatTween(float end, float duration) {
        return Tween::To([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }

    float value = 0.0f;
};

TEST_F(TweenTest, EachEasingPassesItsMidpointAndEndsOnTheEndValue) {
    EXPECT_EQ(Ease::Default, Ease::OutQuad);
    struct Case {
        Ease ease;
        float midpoint;
    };
    // Midpoints follow from the curves at 0.5: OutQuad is 1 - 0.5 * 0.5 = 0.75, OutCubic 1 - 0.125
    // = 0.875, InExpo 2 to the power -5 = 0.03125. The Back curves leave the range 0 .. 1, so a
    // value may pass its start or end on the way.
    const Case cases[] = {
        {Ease::Linear, 0.5f},        {Ease::InSine, 0.2928932f}, {Ease::OutQuad, 0.75f},
        {Ease::OutCubic, 0.875f},    {Ease::InExpo, 0.03125f},   {Ease::InBack, -0.0876975f},
        {Ease::OutBack, 1.0876975f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        // Must hold for InExpo as well, whose bare power formula would give 2 to the power -10 at
        // 0.
        EXPECT_FLOAT_EQ(Engine::ApplyEase(c.ease, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(Engine::ApplyEase(c.ease, 1.0f), 1.0f);
        EXPECT_NEAR(Engine::ApplyEase(c.ease, 0.5f), c.midpoint, 1e-6f);

        value = 0.0f;
        int completions = 0;
        FloatTween(10.0f, 1.0f).SetEase(c.ease).OnComplete([&] { ++completions; });
        RunFor(0.5, 50.0);
        // The tolerance is meant for a range of 1, so it grows with the 10 units travelled.
        EXPECT_NEAR(value, 10.0f * c.midpoint, 10.0f * kTweenTolerance);
        RunFor(0.6, 50.0);
        EXPECT_EQ(value, 10.0f);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TweenTest, DelayHoldsTheStartAndOnStartFiresOnceWhenItIsOver) {
    value = 2.0f;
    int starts = 0;
    TweenHandle tween =
        FloatTween(4.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { ++starts; });
    RunFor(0.4);
    EXPECT_EQ(value, 2.0f);
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(tween.IsPlaying());
    value = 3.0f;  // the start value is read when the delay is over
    RunFor(0.6);   // 0.5 s into the tween
    EXPECT_EQ(starts, 1);
    // Half way from 3 to 4. Had the start been read when the tween was made, this would be 3, half
    // way from 2 to 4.
    EXPECT_NEAR(value, 3.5f, kTweenTolerance);
    RunFor(0.6);
    EXPECT_EQ(value, 4.0f);
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
    struct Case {
        LoopType type;
        int loops;
        std::vector<std::pair<double, float>> samples;  // time since start, value
        float final;
    };
    // In a Yoyo the second loop runs backwards: 1.25 is a quarter into it, so 10 - 2.5 = 7.5,
    // while 2.25 is a quarter into the third, which goes forwards again, so 2.5. An even number of
    // loops therefore ends on the start value.
    const Case cases[] = {
        {LoopType::Restart, 3, {{0.5, 5.0f}, {1.5, 5.0f}, {2.25, 2.5f}}, 10.0f},
        {LoopType::Yoyo, 3, {{0.5, 5.0f}, {1.25, 7.5f}, {1.75, 2.5f}, {2.25, 2.5f}}, 10.0f},
        {LoopType::Yoyo, 2, {{1.5, 5.0f}}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " x" << c.loops);
        value = 0.0f;
        int steps = 0;
        int completions = 0;
        FloatTween(10.0f, 1.0f)
            .SetEase(Ease::Linear)
            .SetLoops(c.loops, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++completions; });
        double now = 0.0;
        for (auto [time, expected] : c.samples) {
            // Samples hold times since the start, RunFor takes a span, hence the difference.
            RunFor(time - now);
            now = time;
            EXPECT_NEAR(value, expected, 10.0f * kTweenTolerance) << "at " << time;
        }
        RunFor(c.loops + 0.1 - now);
        EXPECT_EQ(value, c.final);
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TweenTest, EndlessLoopsNeverCompleteUntilCompletedByHand) {
    int steps = 0;
    int completions = 0;
    TweenHandle tween = FloatTween(1.0f, 0.5f)
                            .SetEase(Ease::Linear)
                            .SetLoops(-1, LoopType::Yoyo)
                            .OnStepComplete([&] { ++steps; })
                            .OnComplete([&] { ++completions; });
    // 60.25 / 0.5 is 120.5 loops: 120 finished steps and half of the next one, which goes forwards
    // and so stands at 0.5.
    RunFor(60.25, 20.0);
    EXPECT_EQ(steps, 120);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(tween.IsPlaying());
    EXPECT_NEAR(value, 0.5f, kTweenTolerance);

    // The loop it is in (an even one, going forwards) runs to its end.
    tween.Complete();
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, KillLeavesTheValueAndKillWithCompleteJumpsToTheEnd) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        value = 0.0f;
        int completions = 0;
        int kills = 0;
        TweenHandle tween = FloatTween(10.0f, 1.0f)
                                .SetEase(Ease::Linear)
                                .OnComplete([&] { ++completions; })
                                .OnKill([&] { ++kills; });
        RunFor(0.5);
        tween.Kill(complete);
        EXPECT_FALSE(tween.IsActive());
        EXPECT_FALSE(tween.IsPlaying());
        // Time goes on after the kill to show that nothing moves value any more: 5 stays 5 without
        // completion, and 10 stays 10 with it.
        RunFor(1.0);
        EXPECT_NEAR(value, complete ? 10.0f : 5.0f, 10.0f * kTweenTolerance);
        EXPECT_EQ(completions, complete ? 1 : 0);
        // OnKill fires once in both cases, also when the kill completes the tween.
        EXPECT_EQ(kills, 1);
    }
}

// A tween of no length ends on its first update; completing it from its own
// completion (as a fade that starts the next one does) leaves it at the end.
TEST_F(TweenTest, CompletingAZeroLengthTweenInsideItsCompletionKeepsTheEndValue) {
    value = 0.0f;
    TweenHandle tween = FloatTween(10.0f, 0.0f);
    // Not a value the tween can give, so the check below also proves that the callback ran.
    float seen = -1.0f;
    tween.OnComplete([&] {
        tween.Complete();
        seen = value;
    });
    RunFor(0.1);
    EXPECT_EQ(seen, 10.0f);
    EXPECT_EQ(value, 10.0f);
}

TEST_F(TweenTest, KillAndCompleteByTargetTouchOnlyThatTargetsTweens) {
    // Only the addresses of these two matter; they serve as the targets that tweens are grouped
    // by.
    int targetA = 0;
    int targetB = 0;
    float a1 = 0.0f, a2 = 0.0f, b = 0.0f;
    int completions = 0;
    auto make = [&](float& v, const void* target) {
        return Tween::To<float>([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 1.0f)
            .SetEase(Ease::Linear)
            .SetTarget(target)
            .OnComplete([&] { ++completions; });
    };
    make(a1, &targetA);
    make(a2, &targetA);
    make(b, &targetB);
    RunFor(0.5);
    EXPECT_TRUE(Tween::IsTweening(&targetA));
    EXPECT_EQ(Tween::Complete(&targetA), 2);
    EXPECT_EQ(a1, 1.0f);
    EXPECT_EQ(a2, 1.0f);
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(Tween::IsTweening(&targetA));
    // The completed tweens are gone, so there is nothing left to count.
    EXPECT_EQ(Tween::Kill(&targetA), 0);

    EXPECT_EQ(Tween::Kill(&targetB), 1);
    RunFor(1.0);
    EXPECT_NEAR(b, 0.5f, kTweenTolerance);
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenTest, RealTimeTweenRunsWhileTheGameIsStoppedAndGameTimeTweenWaits) {
    float game = 0.0f;
    float real = 0.0f;
    Tween::To<float>([&] { return game; }, [&](float v) { game = v; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear);
    Tween::To<float>([&] { return real; }, [&](float v) { real = v; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetTimeBase(Engine::TimeBase::Real);
    Engine::Time::SetTimeScale(0.0f);
    RunFor(0.5);
    EXPECT_EQ(game, 0.0f);
    EXPECT_NEAR(real, 0.5f, kTweenTolerance);
    Engine::Time::SetTimeScale(2.0f);
    // At double speed 0.25 s of real time is 0.5 s of game time; the real-time tween gets the bare
    // 0.25 on top of its 0.5.
    RunFor(0.25);
    EXPECT_NEAR(game, 0.5f, kTweenTolerance);
    EXPECT_NEAR(real, 0.75f, kTweenTolerance);
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweensIncludingTheirOwn) {
    int target = 0;
    int kills = 0;
    int completions = 0;
    float next = 0.0f;
    // Declared first so that the callback can hold it by reference and finds the assigned handle
    // when it runs.
    TweenHandle tween;
    tween = FloatTween(1.0f, 0.25f)
                .SetTarget(&target)
                .OnComplete([&] {
                    ++completions;
                    // The tween is already completing here, so these calls must neither complete
                    // nor kill it a second time.
                    tween.Kill();
                    Tween::Kill(&target, true);
                    Tween::KillAll();
                    // Comes after KillAll, which would otherwise take the new tween as well.
                    Tween::To<float>([&] { return next; }, [&](float v) { next = v; }, 2.0f, 0.25f);
                })
                .OnKill([&] { ++kills; });
    RunFor(0.6);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(next, 2.0f);  // started from inside the callback, played to its end

    // Completing itself from its own update, once.
    value = 0.0f;
    completions = 0;
    TweenHandle self;
    self = FloatTween(5.0f, 1.0f).OnUpdate([&] { self.Complete(); }).OnComplete([&] {
        ++completions;
    });
    RunFor(0.1);
    EXPECT_EQ(value, 5.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(self.IsActive());
}

TEST_F(TweenTest, FromRelativeSnappingAndIntegers) {
    // From(): starts at the given value (written at once) and goes to the current one.
    value = 3.0f;
    FloatTween(10.0f, 1.0f).SetEase(Ease::Linear).From();
    EXPECT_EQ(value, 10.0f);
    RunFor(0.5);
    EXPECT_NEAR(value, 6.5f, kTweenTolerance);
    RunFor(0.6);
    EXPECT_EQ(value, 3.0f);

    // From(start): the explicit start, to the end value; the type must match.
    glm::vec3 v{0.0f};
    TweenHandle vector = Tween::To<glm::vec3>([&] { return v; }, [&](glm::vec3 x) { v = x; },
                                              glm::vec3(-5.0f), 1.0f);
    // A float start does not fit a vec3 tween; the throw leaves the tween usable, as the next line
    // shows.
    EXPECT_THROW(vector.From(1.0f), std::invalid_argument);
    vector.SetEase(Ease::Linear).From(glm::vec3(5.0f));
    EXPECT_EQ(v, glm::vec3(5.0f));
    RunFor(0.75);
    // 5 + 0.75 * (-5 - 5) = -2.5.
    EXPECT_NEAR(v.x, -2.5f, 10.0f * kTweenTolerance);

    // Relative and snapped: from 2 by 3, whole numbers only.
    value = 2.0f;
    std::vector<float> seen;
    FloatTween(3.0f, 1.0f).SetRelative().SetSnapping().SetEase(Ease::Linear).OnUpdate([&] {
        seen.push_back(value);
    });
    RunFor(1.1);
    EXPECT_EQ(value, 5.0f);
    for (float x : seen) {
        EXPECT_EQ(x, std::round(x));
    }

    // An integer roll from 150 down to 0, as a score counter runs.
    int score = 150;
    std::vector<int> shown;
    Tween::To<int>([&] { return score; }, [&](int s) { score = s; }, 0, 1.0f)
        .SetEase(Ease::OutCubic)
        .OnUpdate([&] { shown.push_back(score); });
    RunFor(0.5);
    EXPECT_EQ(score, 19);  // 150 - 150 * 0.875, rounded
    RunFor(0.6);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 0);
    // Sorted when read backwards, so the score never rose on its way down.
    EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend()));
}

TEST_F(TweenTest, PausedTweenHoldsAndPlayGoesOn) {
    TweenHandle tween = FloatTween(1.0f, 1.0f).SetEase(Ease::Linear);
    RunFor(0.25);
    tween.Pause();
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FALSE(tween.IsPlaying());
    RunFor(1.0);
    EXPECT_NEAR(value, 0.25f, kTweenTolerance);
    tween.Play();
    RunFor(0.5);
    // The paused second does not count: 0.25 before it and 0.5 after it make 0.75.
    EXPECT_NEAR(value, 0.75f, kTweenTolerance);
}

TEST_F(TweenTest, HandleFromAnEarlierRuntimeReadsInactive) {
    TweenHandle old = FloatTween(1.0f, 1.0f);
    EXPECT_TRUE(old.IsActive());
    runtime.reset();
    EXPECT_FALSE(old.IsActive());
    runtime = std::make_unique<Engine::Runtime>(std::make_unique<Engine::FakeClock>());
    // A live tween in the new runtime must not be mistaken for the one the old handle meant.
    FloatTween(1.0f, 1.0f);
    EXPECT_FALSE(old.IsActive());
    old.Kill();  // does nothing, touches nothing
}

}  // namespace
