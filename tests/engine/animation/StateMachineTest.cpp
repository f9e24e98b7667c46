/*
 * Drives a small state machine through its parameters and checks which transition is taken, when,
 * and what the state behaviours hear. The fixture loads the machine in its constructor, so a test
 * starts in Idle and only sets parameters and steps. A step first advances the current state's
 * clip and then tries the transitions, any state's before the state's own; the new state begins at
 * 0. The journal shows this as an exit with the advanced time followed by an enter at 0.00. Most
 * tests step the animator directly, while the frame update has tests of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimationFixture.h"

namespace {

using AnimationTest::AnimationFixture;
using AnimationTest::ArmClip;
using AnimationTest::Journal;
using AnimationTest::Journaling;
using AnimationTest::Machine;
using AnimationTest::Yaw;

using Lines = std::vector<std::string>;

// Idle --Go & IsAttacker--> Punch --exit time 1--> Idle
// Idle --Go & IsVictim--> Hit --exit time 1--> Idle, Punch --Go--> Hit
// any state --Dance (0.2 s cross-fade)--> Dance
// Every state journals its enter and exit.
class StateMachineTest : public AnimationFixture {
protected:
    // The base fixture has already made the asset root, and the clips are written before Play()
    // loads the machine that names them. Each clip gives the arm its own yaw: 0 for Still, up to
    // 90 for Punch, down to -90 for Hit and a constant 90 for Dance, so a pose tells which clip is
    // playing.
    StateMachineTest() {
        Write("Anim/Still", ArmClip(1.0, true, 0));
        Write("Anim/Punch", ArmClip(0.5, false, 90));
        Write("Anim/Hit", ArmClip(0.5, false, -90));
        // A single key makes the arm's pose constant, and only this clip moves the root. In a
        // cross-fade from Idle both values therefore equal the blend weight times their full size.
        Write("Anim/Dance", R"({"duration": 1, "loop": true,
            "tracks": [{"bone": "Arm", "keys": [{"time": 0, "value": [0, 90, 0]}]}],
            "rootOffset": {"keys": [{"time": 0, "value": [0, 0, 1]}]}})");
        const std::string journaling = R"("behaviours": [{"type": "Test.Journaling"}])";
        Play(
            Machine("Idle",
                    R"([
            {"name": "Idle", "clip": "Anim/Still", )" +
                        journaling + R"(, "transitions": [
                {"to": "Punch", "conditions": [{"trigger": "Go"}, {"bool": "IsAttacker", "equals": true}]},
                {"to": "Hit", "conditions": [{"trigger": "Go"}, {"bool": "IsVictim", "equals": true}]}]},
            {"name": "Punch", "clip": "Anim/Punch", )" +
                        journaling + R"(, "transitions": [
                {"to": "Idle", "exitTime": 1.0},
                {"to": "Hit", "conditions": [{"trigger": "Go"}]}]},
            {"name": "Hit", "clip": "Anim/Hit", )" +
                        journaling + R"(, "transitions": [
                {"to": "Idle", "exitTime": 1.0}]},
            {"name": "Dance", "clip": "Anim/Dance", )" +
                        journaling + R"(}])",
                    R"([{"name": "Go", "type": "Trigger"}, {"name": "Dance", "type": "Trigger"},
                         {"name": "IsAttacker", "type": "Bool"},
                         {"name": "IsVictim", "type": "Bool", "default": false}])",
                    R"([{"to": "Dance", "conditions": [{"trigger": "Dance"}], "duration": 0.2}])"));
    }

    std::string State() const { return std::string(animator->CurrentStateName()); }
};

TEST_F(StateMachineTest, ATriggerIsTakenByExactlyOneTransition) {
    EXPECT_EQ(State(), "Idle");
    Step(0.25);
    animator->SetBool("IsAttacker", true);
    animator->SetTrigger("Go");
    Step(0.05);
    EXPECT_EQ(State(), "Punch");
    EXPECT_FALSE(animator->GetTrigger("Go"));
    // Punch could go on to Hit with the same trigger; it was used up.
    Step(0.3, 3);
    EXPECT_EQ(State(), "Punch");
    EXPECT_EQ(Journal(), (Lines{"enter:Idle@0.00", "exit:Idle@0.30", "enter:Punch@0.00"}));
}

TEST_F(StateMachineTest, ATriggerStaysSetUntilATransitionTakesIt) {
    animator->SetTrigger("Go");
    // Both ways out of Idle also ask for a bool, and neither is set. A trigger whose transition is
    // not taken is not used up, however many steps go by.
    Step(1.0, 10);
    EXPECT_EQ(State(), "Idle");
    EXPECT_TRUE(animator->GetTrigger("Go"));
    animator->SetBool("IsVictim", true);
    Step(0.1);
    EXPECT_EQ(State(), "Hit");
    EXPECT_FALSE(animator->GetTrigger("Go"));

    animator->SetBool("IsVictim", false);
    animator->SetTrigger("Go");
    animator->ResetTrigger("Go");
    // Long enough for Hit to end after 0.5 s and return to Idle. The trigger was reset before any
    // step saw it, so setting IsVictim afterwards no longer leads to Hit.
    Step(1.0, 10);
    EXPECT_EQ(State(), "Idle");
    animator->SetBool("IsVictim", true);
    Step(0.1);
    EXPECT_EQ(State(), "Idle");
}

TEST_F(StateMachineTest, AnExitTimeTransitionWaitsForTheClipsEnd) {
    animator->SetBool("IsAttacker", true);
    animator->SetTrigger("Go");
    // This step only enters Punch, at time 0. The next four make 0.4 s of a 0.5 s clip: normalized
    // time 0.8 and yaw 0.8 * 90 = 72.
    Step(0.1);
    ASSERT_EQ(State(), "Punch");
    Step(0.4, 4);
    EXPECT_EQ(State(), "Punch");
    EXPECT_NEAR(animator->CurrentStateInfo().normalizedTime, 0.8f, 1e-5f);
    EXPECT_NEAR(Yaw(Bone("Arm").LocalRotation()), 72.0f, 0.01f);
    // Reaches 0.5 s, normalized time 1, and the transition is taken in this same step.
    Step(0.1);
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(Journal().back(), "enter:Idle@0.00");
    EXPECT_EQ(Journal()[Journal().size() - 2], "exit:Punch@1.00");
}

TEST_F(StateMachineTest, AnyStateTransitionsWinAndDoNotRestartTheirOwnState) {
    animator->SetBool("IsAttacker", true);
    animator->SetTrigger("Go");
    Step(0.1);
    animator->SetTrigger("Dance");
    animator->SetTrigger("Go");  // Punch --Go--> Hit is tried after any state's
    // Both triggers would move Punch on. Only the transition that is taken uses up its trigger, so
    // "Go" is left set; Dance has no transition of its own to take it.
    Step(0.1);
    EXPECT_EQ(State(), "Dance");
    EXPECT_TRUE(animator->GetTrigger("Go"));

    Step(0.5, 5);
    animator->SetTrigger("Dance");
    // Dance asks for itself here. It was entered at 0, has run 0.5 s and now goes on to 0.6; a
    // restart would show 0.
    Step(0.1);
    EXPECT_EQ(State(), "Dance");
    EXPECT_NEAR(animator->CurrentStateInfo().normalizedTime, 0.6f, 1e-5f);
}

using RestartTest = AnimationFixture;

// With "toSelf" an any-state transition may lead back to the current state, which then hears a
// full exit and enter. The alias gives the plain fixture its own suite name, so this test can load
// a different machine.
TEST_F(RestartTest, AnAnyStateTransitionToSelfRestartsTheState) {
    Write("Anim/Still", ArmClip(1.0, true, 0));
    Play(Machine("Idle", R"([{"name": "Idle", "clip": "Anim/Still",
                            "behaviours": [{"type": "Test.Journaling"}]}])",
                 R"([{"name": "Again", "type": "Trigger"}])",
                 R"([{"to": "Idle", "toSelf": true, "conditions": [{"trigger": "Again"}]}])"));
    Step(0.5);
    animator->SetTrigger("Again");
    Step(0.1);
    EXPECT_EQ(Journal(), (Lines{"enter:Idle@0.00", "exit:Idle@0.60", "enter:Idle@0.00"}));
    EXPECT_FALSE(animator->GetTrigger("Again"));
    // Bones() keeps the order of the machine's skeleton list, Root, Arm, Hand, so index 1 is the
    // arm.
    ASSERT_EQ(animator->Bones().size(), 3u);
    EXPECT_EQ(animator->Bones()[1]->GetGameObject().Name(), "Arm");
}

TEST_F(StateMachineTest, ACrossFadeBlendsThePosesByElapsedTime) {
    Step(0.1);
    animator->SetTrigger("Dance");
    // The step that takes the transition starts the fade at weight 0, so the pose is still wholly
    // Idle's although Dance is already the current state.
    Step(0.1);
    ASSERT_EQ(State(), "Dance");
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_EQ(animator->PreviousStateName(), "Idle");
    EXPECT_FLOAT_EQ(animator->BlendWeight(), 0.0f);
    EXPECT_NEAR(Yaw(Bone("Arm").LocalRotation()), 0.0f, 0.01f);

    // 0.05 s of the 0.2 s fade is weight 0.25, and 0.25 * 90 gives a yaw of 22.5 degrees. The next
    // step doubles both.
    Step(0.05);
    EXPECT_NEAR(animator->BlendWeight(), 0.25f, 1e-5f);
    EXPECT_NEAR(Yaw(Bone("Arm").LocalRotation()), 22.5f, 0.01f);
    Step(0.05);
    EXPECT_NEAR(Yaw(Bone("Arm").LocalRotation()), 45.0f, 0.01f);
    EXPECT_NEAR(Bone("Root").LocalPosition().z, 0.5f, 1e-5f);
    EXPECT_NEAR(Bone("Root").LocalPosition().y, 1.0f, 1e-5f);  // offset from the rest position

    // The elapsed time reaches the full 0.2 s: the fade is over and the pose is Dance's alone.
    Step(0.1);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_FLOAT_EQ(animator->BlendWeight(), 1.0f);
    EXPECT_NEAR(Yaw(Bone("Arm").LocalRotation()), 90.0f, 0.01f);
    EXPECT_NEAR(Bone("Root").LocalPosition().z, 1.0f, 1e-5f);
}

TEST_F(StateMachineTest, ATransitionCallsExitThenEnterFileBehavioursBeforeCodeOnes) {
    // Adds a second behaviour to a state that already has one from the file. The tag sets its
    // journal lines apart, which makes the order of the two visible.
    auto* extra = animator->AddStateBehaviour<Journaling>("Punch");
    ASSERT_NE(extra, nullptr);
    extra->_tag = "code:";
    EXPECT_EQ(animator->GetStateBehaviours<Journaling>("Punch").size(), 2u);
    // An unknown state gives null and a logged error, and adds nothing.
    EXPECT_EQ(animator->AddStateBehaviour<Journaling>("Nowhere"), nullptr);
    EXPECT_NE(Errors().find("no state \"Nowhere\""), std::string::npos);

    Step(0.2);
    animator->SetBool("IsAttacker", true);
    animator->SetTrigger("Go");
    Step(0.1);
    // Runs the whole 0.5 s clip in one step, so Punch ends at exactly 1.00 and both of its
    // behaviours hear the exit before Idle hears its enter.
    Step(0.5);
    EXPECT_EQ(Journal(), (Lines{"enter:Idle@0.00", "exit:Idle@0.30", "enter:Punch@0.00",
                                "code:enter:Punch@0.00", "exit:Punch@1.00", "code:exit:Punch@1.00",
                                "enter:Idle@0.00"}));
}

TEST_F(StateMachineTest, ADisabledAnimatorIsSilentAndGoesOnWhereItStopped) {
    Step(0.1);
    animator->SetBool("IsAttacker", true);
    animator->SetTrigger("Go");
    Step(0.1);
    ASSERT_EQ(State(), "Punch");
    Journal().clear();
    float arm = Yaw(Bone("Arm").LocalRotation());

    animator->SetEnabled(false);
    animator->SetTrigger("Dance");
    // Both ways of advancing are tried, direct evaluation here and the frame update next. Neither
    // may move a disabled animator, yet the trigger set meanwhile is kept.
    Step(1.0, 10);
    RunFor(1.0);
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(State(), "Punch");
    EXPECT_TRUE(animator->GetTrigger("Dance"));
    EXPECT_FLOAT_EQ(Yaw(Bone("Arm").LocalRotation()), arm);
    EXPECT_FLOAT_EQ(animator->CurrentStateInfo().normalizedTime, 0.0f);

    animator->SetEnabled(true);
    // Punch goes on from 0, so 0.1 s of its 0.5 s clip gives 0.20, and the waiting trigger is
    // taken in the same step.
    Step(0.1);
    EXPECT_EQ(Journal(), (Lines{"exit:Punch@0.20", "enter:Dance@0.00"}));
}

TEST_F(StateMachineTest, ACallbackThatDisablesTheAnimatorEndsItsStep) {
    // Set on Punch's behaviour alone, so the animator runs normally in Idle and is switched off in
    // the middle of the transition.
    animator->GetStateBehaviours<Journaling>("Punch").front()->disableOnEnter = true;
    Step(0.1);
    float arm = Yaw(Bone("Arm").LocalRotation());
    animator->SetBool("IsAttacker", true);
    animator->SetTrigger("Go");
    Step(0.1);
    // The change of state completes; no pose is written after the callback.
    EXPECT_EQ(State(), "Punch");
    EXPECT_FALSE(animator->Enabled());
    EXPECT_FLOAT_EQ(Yaw(Bone("Arm").LocalRotation()), arm);
}

TEST_F(StateMachineTest, TheFrameUpdateDrivesTheAnimator) {
    RunFor(0.5);
    // Still lasts 1 s, so normalized time equals seconds; the tolerance allows for whole frames
    // not adding up to exactly 0.5 s.
    EXPECT_NEAR(animator->CurrentStateInfo().normalizedTime, 0.5f, 0.02f);
    EXPECT_EQ(Journal(), (Lines{"enter:Idle@0.00"}));
}

// Holds given in one go, and the frames the frame update then stands still.
TEST_F(StateMachineTest, AHoldStandsTheFrameUpdateStillForItsFramesThenGoesOn) {
    struct Case {
        std::vector<int> holds;
        int stillFrames;
    };
    // Holds do not add up: the longest one wins, whichever comes first, so {5, 2} and {2, 5} both
    // stand still for 5 frames. Zero and negative holds do nothing.
    const Case cases[] = {{{3}, 3}, {{5, 2}, 5}, {{2, 5}, 5}, {{0}, 0}, {{-4}, 0}, {{1}, 1}};
    RunFrames(6);
    // A trigger set during the first hold waits for its end, and so does the pose.
    animator->SetTrigger("Dance");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stillFrames);
        for (int frames : c.holds) {
            animator->Hold(frames);
        }
        const std::string state = State();
        const float arm = Yaw(Bone("Arm").LocalRotation());
        const float before = animator->CurrentStateInfo().normalizedTime;
        int still = 0;
        // Counts the frames that change neither time nor state and stops at the first that does.
        // The limit of 20 lies well above the longest hold, so an animator that never resumes
        // fails the comparison below instead of looping forever.
        for (; still < 20; ++still) {
            RunFrames(1);
            if (animator->CurrentStateInfo().normalizedTime != before || State() != state) {
                break;
            }
            EXPECT_FLOAT_EQ(Yaw(Bone("Arm").LocalRotation()), arm);
        }
        EXPECT_EQ(still, c.stillFrames);
        // In the first case the trigger set before the loop is taken on the first moving frame;
        // the later cases start in Dance and stay there.
        EXPECT_EQ(State(), "Dance");
    }
}

TEST_F(StateMachineTest, ParametersOfAnotherNameOrTypeAreRefused) {
    // "Go" exists, but as a trigger, and "IsAttacker" as a bool. A setter of the wrong type leaves
    // the parameter alone and logs a warning, just as an unknown name does.
    animator->SetBool("Go", true);
    animator->SetTrigger("IsAttacker");
    animator->SetTrigger("Nope");
    EXPECT_FALSE(animator->GetTrigger("Go"));
    EXPECT_FALSE(animator->GetBool("IsAttacker"));
    EXPECT_TRUE(logs.Contains(Engine::LogChannel::Warning, "SetBool: no bool parameter \"Go\""));
    EXPECT_TRUE(
        logs.Contains(Engine::LogChannel::Warning, "SetTrigger: no trigger parameter \"Nope\""));
    Step(0.1);
    EXPECT_EQ(State(), "Idle");
}

}  // namespace
