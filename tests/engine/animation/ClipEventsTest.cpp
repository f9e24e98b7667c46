/*
 * Checks when clip events fire and what they do to the step that fires them. Each test writes a
 * one-state machine with PlayClip(), advances the animator directly with Step() and reads the
 * journal that the receiver's methods fill. Because Step() bypasses the frame update, the step
 * sizes are exact, and the same stretch of time can be cut up in different ways and must give the
 * same events. The later tests change the animator or the receiver in mid-clip.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "AnimationFixture.h"

namespace {

using AnimationTest::AnimationFixture;
using AnimationTest::ArmClip;
using AnimationTest::Journal;
using AnimationTest::Machine;

using Lines = std::vector<std::string>;

class ClipEventsTest : public AnimationFixture {
protected:
    // The clip is written before Play() loads the machine that names it. The arm turns 90 degrees
    // over the clip, so its yaw tells the clip time: 22.5 degrees is a quarter of the way.
    void PlayClip(bool loop, double duration, const std::string& events) {
        Write("Anim/Clip", ArmClip(duration, loop, 90, events));
        Play(Machine("Only", R"([{"name": "Only", "clip": "Anim/Clip"}])"));
    }
};

// Step sizes from fine frames to one step over everything.
const std::vector<std::pair<double, int>> kStepings = {
    {1.0 / 60.0, 90}, {0.25, 6}, {0.3, 5}, {1.5, 1}};

TEST_F(ClipEventsTest, OneShotEventsFireOncePerPassHoweverTheFramesFall) {
    const std::string events = R"([
        {"time": 0, "method": "Count", "argument": 0},
        {"time": 0.1, "method": "Count", "argument": 1},
        {"time": 0.12, "method": "Count", "argument": 2},
        {"time": 0.5, "method": "Say", "argument": "middle"},
        {"time": 1.0, "method": "Count", "argument": 9}])";
    // Both ends count: the event at 0 fires although no time lies before it, and the one at 1.0
    // fires because a clip that does not loop has no next pass to leave it to.
    const Lines expected = {"Count:0", "Count:1", "Count:2", "Say:middle", "Count:9"};
    for (const auto& [step, frames] : kStepings) {
        SCOPED_TRACE(step);
        Restart();
        PlayClip(false, 1.0, events);
        // Step() divides its total by the frame count, so each frame lasts exactly `step`; every
        // row covers 1.5 s, well past the clip's end.
        Step(step * frames, frames);
        EXPECT_EQ(Journal(), expected);
        // The clip has ended: nothing more, however long it holds.
        Step(3.0, 10);
        EXPECT_EQ(Journal(), expected);
    }
}

TEST_F(ClipEventsTest, LoopingEventsFireOnEveryLoopInTimeOrder) {
    // A 0.5 s loop over 1.2 s: the start is passed at 0, 0.5 and 1.0, the end at
    // 0.5 and 1.0 (before the next start at the same moment).
    const std::string events = R"([
        {"time": 0.25, "method": "Count", "argument": 1},
        {"time": 0, "method": "Count", "argument": 0},
        {"time": 0.5, "method": "Count", "argument": 2}])";
    // Traced with three steps of 0.4 s: the first reaches 0.4 and gives 0, 1; the second reaches
    // 0.8 and gives 2, 0, 1; the third reaches 1.2 and gives 2, 0. The file lists the events out
    // of order, so they must also be sorted by time.
    const Lines toOnePointTwo = {"Count:0", "Count:1", "Count:2", "Count:0",
                                 "Count:1", "Count:2", "Count:0"};
    const Lines toOne = {"Count:0", "Count:1", "Count:2", "Count:0", "Count:1"};
    struct Case {
        double step;
        int frames;
        Lines expected;
    };
    const std::vector<Case> cases = {
        {1.0 / 60.0, 72, toOnePointTwo},
        {0.4, 3, toOnePointTwo},
        {0.6, 2, toOnePointTwo},
        {1.2, 1, toOnePointTwo},
        // Steps that end exactly on the loop's seam: the end's event is due at
        // the start of the next step, with the next pass's start.
        {0.25, 4, toOne},
        {0.5, 2, toOne},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        // Without this the journal would still hold the previous case's lines and the scene a
        // second "Model".
        Restart();
        PlayClip(true, 0.5, events);
        Step(c.step * c.frames, c.frames);
        EXPECT_EQ(Journal(), c.expected);
    }
}

TEST_F(ClipEventsTest, ArgumentsReachTheMethodByNameOrNumber) {
    PlayClip(false, 1.0, R"([
        {"time": 0.1, "method": "OnHit", "argument": "LeftPunch"},
        {"time": 0.2, "method": "OnHit", "argument": 2},
        {"time": 0.3, "method": "Step"}])");
    // "LeftPunch" arrives as 1, so a name is turned into its enum value, while a number is passed
    // on as it is. Step takes no argument and its event gives none.
    Step(0.5, 5);
    EXPECT_EQ(Journal(), (Lines{"OnHit:1", "OnHit:2", "Step"}));
}

TEST_F(ClipEventsTest, AnObjectArgumentNamesAnObjectOfTheModel) {
    PlayClip(false, 1.0, R"([{"time": 0.1, "method": "Flash", "argument": "Hand"},
                             {"time": 0.2, "method": "Flash", "argument": "Tail"},
                             {"time": 0.3, "method": "Flash", "argument": "Model"}])");
    // One step passes all three events: the unknown "Tail" is logged and skipped without stopping
    // the one after it, and the model itself counts as an object of the model.
    Step(0.5);
    EXPECT_EQ(Journal(), (Lines{"Flash:Hand", "Flash:Model"}));
    EXPECT_NE(Errors().find("clip event on \"Model\": no object \"Tail\" under it"),
              std::string::npos)
        << Errors();
}

TEST_F(ClipEventsTest, AHeldAnimatorPassesNoEventsAndHoldsItsPose) {
    PlayClip(false, 1.0, R"([{"time": 0.5, "method": "Step"}])");
    Step(0.25);
    float armBefore = AnimationTest::Yaw(Bone("Arm").LocalRotation());
    animator->SetSpeed(0.0f);
    Step(2.0, 4);
    EXPECT_TRUE(Journal().empty());
    EXPECT_NEAR(AnimationTest::Yaw(Bone("Arm").LocalRotation()), armBefore, 1e-4f);
    animator->SetSpeed(1.0f);
    // The clip stood at 0.25 s during the hold, so this step takes it to 0.75 s and over the event
    // at 0.5 s.
    Step(0.5);
    EXPECT_EQ(Journal(), (Lines{"Step"}));
}

TEST_F(ClipEventsTest, AnEventThatDisablesTheAnimatorIsTheLastOfItsStep) {
    PlayClip(false, 1.0, R"([{"time": 0.1, "method": "Count", "argument": 1},
                             {"time": 0.2, "method": "Count", "argument": 2}])");
    Step(0.05);
    float arm = AnimationTest::Yaw(Bone("Arm").LocalRotation());
    receiver->disableAnimatorOnEvent = true;
    // The step would reach 0.55 s, but the event at 0.1 s switches the animator off. Time stays at
    // that event, and the arm keeps the pose of 0.05 s because no new one is written.
    Step(0.5);
    EXPECT_EQ(Journal(), (Lines{"Count:1"}));
    EXPECT_FLOAT_EQ(AnimationTest::Yaw(Bone("Arm").LocalRotation()), arm);
    EXPECT_NEAR(animator->CurrentStateInfo().normalizedTime, 0.1f, 1e-6f);
    // Enabled again, it goes on from the event that stopped it.
    receiver->disableAnimatorOnEvent = false;
    animator->SetEnabled(true);
    // Goes from 0.1 s to 0.25 s: the event at 0.1 s is not fired again, the one at 0.2 s is.
    Step(0.15);
    EXPECT_EQ(Journal(), (Lines{"Count:1", "Count:2"}));
}

TEST_F(ClipEventsTest, HostileSpeedsNeitherRunBackNorFloodEvents) {
    PlayClip(true, 0.01, R"([{"time": 0, "method": "Step"}])");
    animator->SetSpeed(-5.0f);
    Step(1.0);
    // Not even the event at time 0 has fired, so a negative speed passes nothing at all.
    EXPECT_EQ(Journal(), (Lines{}));
    animator->SetSpeed(std::numeric_limits<float>::quiet_NaN());
    Step(1.0);
    animator->SetSpeed(std::numeric_limits<float>::max());
    Step(1.0);
    // One step covers at most 64 loops of the clip.
    EXPECT_EQ(Journal().size(), 64u);
    // 6000 loops of a 0.01 s clip are 60 s, so the clock's advance is bounded too, and it moves on
    // past the loops whose events were dropped.
    EXPECT_NEAR(animator->CurrentStateInfo().normalizedTime, 6000.0f, 1.0f);
}

TEST_F(ClipEventsTest, EventsWithoutAReceiverGoNowhere) {
    PlayClip(false, 1.0, R"([{"time": 0.1, "method": "Step"}])");
    // A disabled receiver counts as none, and an event that finds no receiver is not an error.
    receiver->SetEnabled(false);
    Step(0.5);
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
