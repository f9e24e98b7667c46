/*
 * Tests how records hung on an animator state become events of the model: at which moment, under
 * which conditions and after what wait. Hang puts records on the bot's Dance, Event builds one,
 * and StartDance enters the state; what the model then sends is kept in `heard` in order of
 * arrival. Records must be hung before StartDance, because those for Enter are handled on the way
 * in. The last two tests look elsewhere: at a model on its own and at the records the fighter's
 * state machine brings along.
 */
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/loop/Time.h"
#include "match/fighters/ArenaFixture.h"
#include "match/fighters/CharacterStateMachineBehaviour.h"

namespace MatchTests {
namespace {

using Game::Scripts::Behaviours::CharacterStateMachineBehaviour;
using Game::Scripts::Models::CustomAnimationEvent;
using Game::Scripts::Models::CustomCondition;
using Game::Scripts::Models::StateEvent;
using Game::Scripts::Models::StateEventMoment;
using Game::Scripts::Models::StateEventTime;

// State events hung on the bot's Dance state, heard on its model's own events.
class StateEventTest : public ArenaFixture {
protected:
    // Subscribes to this one model's events, not the fighters' shared ones, so the player can't
    // add to the list.
    StateEventTest() {
        Model(*bot).CharacterBackUp.Add([this] { heard.push_back("BackUp"); });
        Model(*bot).CharacterDead.Add([this] { heard.push_back("Death"); });
    }

    void Hang(std::vector<CustomAnimationEvent> events) {
        auto* behaviour = Machine(*bot).AddStateBehaviour<CharacterStateMachineBehaviour>("Dance");
        ASSERT_NE(behaviour, nullptr);
        behaviour->AnimationEvents = std::move(events);
    }

    // By default a record has no conditions and is sent at once. The record itself takes its
    // conditions first; here they come third so that they can be left out.
    static CustomAnimationEvent Event(StateEvent event, StateEventMoment moment,
                                      std::vector<CustomCondition> conditions = {},
                                      StateEventTime time = StateEventTime::ExecuteInstantly,
                                      float after = 0.0f) {
        return CustomAnimationEvent{std::move(conditions), event, moment, time, after};
    }

    // Enters Dance on the next frame.
    void StartDance() {
        bot->Dance();
        RunFrames(1);
        ASSERT_EQ(Machine(*bot).CurrentStateName(), "Dance");
    }

    std::vector<std::string> heard;
};

TEST_F(StateEventTest, ADelayedBackUpArrivesHalfASecondOfRealTimeAfterTheStateIsEntered) {
    Hang({Event(StateEvent::BackUp, StateEventMoment::Enter, {}, StateEventTime::ExecuteAfterTime,
                0.5f)});
    // At half speed, half a second of game time would take a whole real one, so a wait of 0.5
    // shows that real time is counted.
    Engine::Time::SetTimeScale(0.5f);
    StartDance();
    const double waited = RunUntil([&] { return !heard.empty(); }, 2.0);
    EXPECT_NEAR(waited, 0.5, 2.0 / Fps);
    // Staying in the state must not send the event again.
    RunFor(2.0);
    EXPECT_EQ(heard, std::vector<std::string>{"BackUp"});
}

TEST_F(StateEventTest, ADelayedBackUpArrivesHalfASecondOfRealTimeAfterTheStateIsLeft) {
    Hang({Event(StateEvent::BackUp, StateEventMoment::Exit, {}, StateEventTime::ExecuteAfterTime,
                0.5f)});
    StartDance();
    // Twice the delay passes inside the state without a sound, so the wait can't have begun on
    // entry.
    RunFor(1.0);
    EXPECT_TRUE(heard.empty());
    bot->SelectedSkillType = Game::Scripts::Models::SkillType::BillBong;
    // The move is started by hand instead of through Attack, so no victim is involved. Its only
    // purpose is to make the bot leave Dance.
    bot->SetAttacker(true);
    bot->StartMove(*bot->SelectedSkillType);
    RunFrames(1);
    ASSERT_EQ(Machine(*bot).CurrentStateName(), "BillBongAttack");
    const double waited = RunUntil([&] { return !heard.empty(); }, 2.0);
    EXPECT_NEAR(waited, 0.5, 2.0 / Fps);
    EXPECT_EQ(heard, std::vector<std::string>{"BackUp"});
}

TEST_F(StateEventTest, ADelayThatIsNotAPositiveNumberSendsTheEventOnTheNextFrame) {
    // Infinity would never come due and -3 has already passed; both count as no wait, and each
    // record still sends its own event.
    Hang({Event(StateEvent::BackUp, StateEventMoment::Enter, {}, StateEventTime::ExecuteAfterTime,
                std::numeric_limits<float>::infinity()),
          Event(StateEvent::BackUp, StateEventMoment::Enter, {}, StateEventTime::ExecuteAfterTime,
                -3.0f)});
    StartDance();
    RunFrames(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"BackUp", "BackUp"}));
}

TEST_F(StateEventTest, AFailingConditionBlocksItsRecordAndTwoRecordsFireInListOrder) {
    // The conditions are checked against these parameters, so they are set before the state is
    // entered.
    Machine(*bot).SetBool("IsDead", false);
    Machine(*bot).SetBool("IsAttacker", true);
    Hang({
        // IsDead is false: blocked.
        Event(StateEvent::Death, StateEventMoment::Enter, {{"IsDead", true}}),
        // One of two fails: blocked.
        Event(StateEvent::Death, StateEventMoment::Enter, {{"IsAttacker", true}, {"IsDead", true}}),
        // Not its moment.
        Event(StateEvent::Death, StateEventMoment::Exit),
        Event(StateEvent::None, StateEventMoment::Enter),
        Event(StateEvent::BackUp, StateEventMoment::Enter, {{"IsAttacker", true}}),
        Event(StateEvent::BackUp, StateEventMoment::Enter,
              {{"IsDead", false}, {"IsAttacker", true}}),
    });
    StartDance();
    // A second within the state gives the Exit record time to fire wrongly.
    RunFor(1.0);
    EXPECT_EQ(heard, (std::vector<std::string>{"BackUp", "BackUp"}));
    // No Death got through, so the model is not a ragdoll and its animator still runs.
    EXPECT_TRUE(Machine(*bot).Enabled());
}

TEST_F(StateEventTest, AnInstantDeathTurnsTheModelIntoARagdollThenTellsTheFighter) {
    std::vector<CharacterBehaviour*> deaths;
    CharacterBehaviour::CharacterDead.Add([&](CharacterBehaviour& fighter) {
        deaths.push_back(&fighter);
        // Checked inside the handler: the animator has to be off already when the fighter's death
        // is announced, not just afterwards.
        EXPECT_FALSE(Machine(fighter).Enabled());
    });
    Hang({Event(StateEvent::Death, StateEventMoment::Enter),
          Event(StateEvent::BackUp, StateEventMoment::Enter)});
    StartDance();
    EXPECT_EQ(heard, (std::vector<std::string>{"Death", "BackUp"}));
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0], bot);
}

TEST_F(StateEventTest, AStateMachineWithoutAReceiverSendsNothing) {
    // The model without a fighter around it: the record fires with nobody to pass it on to.
    Engine::GameObject* model = Engine::Assets::Instantiate("Models/Fighter");
    ASSERT_NE(model, nullptr);
    auto* animator = model->GetComponent<Engine::Animator>();
    auto* behaviour = animator->AddStateBehaviour<CharacterStateMachineBehaviour>("Dance");
    behaviour->AnimationEvents = {Event(StateEvent::BackUp, StateEventMoment::Enter)};
    animator->SetTrigger("Dance");
    RunFrames(3);
    // Shows that the state was entered, so the silence isn't due to a missed trigger.
    EXPECT_EQ(animator->CurrentStateName(), "Dance");
    EXPECT_TRUE(heard.empty());
}

TEST_F(StateEventTest, TheFightersStateMachineHangsTheBackUpAndTheDeathAsTheFighterNeeds) {
    // Reads the records that come with the prefab, so editing them in the assets can fail this
    // test with no code changed.
    auto getUp = Machine(*bot).GetStateBehaviours<CharacterStateMachineBehaviour>("GetUp");
    auto dying = Machine(*bot).GetStateBehaviours<CharacterStateMachineBehaviour>("Dying");
    ASSERT_EQ(getUp.size(), 1u);
    ASSERT_EQ(dying.size(), 1u);
    ASSERT_EQ(getUp[0]->AnimationEvents.size(), 1u);
    ASSERT_EQ(dying[0]->AnimationEvents.size(), 1u);
    const CustomAnimationEvent& backUp = getUp[0]->AnimationEvents[0];
    EXPECT_EQ(backUp.StateEvent, StateEvent::BackUp);
    // Sent on leaving GetUp, so the fighter counts as up only when the movement is over.
    EXPECT_EQ(backUp.StateEventMoment, StateEventMoment::Exit);
    EXPECT_EQ(backUp.StateEventTime, StateEventTime::ExecuteInstantly);
    EXPECT_TRUE(backUp.CustomConditions.empty());
    const CustomAnimationEvent& death = dying[0]->AnimationEvents[0];
    EXPECT_EQ(death.StateEvent, StateEvent::Death);
    EXPECT_EQ(death.StateEventMoment, StateEventMoment::Enter);
    EXPECT_EQ(death.StateEventTime, StateEventTime::ExecuteAfterTime);
    // The half second that FourHitsOfThirty measures between Dying and the death event.
    EXPECT_FLOAT_EQ(death.SendEventAfter, 0.5f);
    ASSERT_EQ(death.CustomConditions.size(), 1u);
    // Entering Dying is not enough by itself; the flag that a killing hit sets must hold too.
    EXPECT_EQ(death.CustomConditions[0].ParameterName, "IsDead");
    EXPECT_TRUE(death.CustomConditions[0].EqualsTo);
}

}  // namespace
}  // namespace MatchTests
