/*
 * Passes the events listed on an animation state to the listening component beside the animator.
 * Entering and leaving both go through Dispatch, which looks up the receiver afresh and then
 * filters the records by moment and conditions. The delay fields are not looked at here; they
 * travel inside the record.
 */
#include "match/fighters/CharacterStateMachineBehaviour.h"

#include "engine/animation/Animator.h"
#include "engine/animation/StateBehaviourRegistry.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "match/fighters/IStateCustomEventBehaviour.h"

namespace Game::Scripts::Behaviours {

namespace {

const bool kCharacterStateMachineBehaviourRegistered =
    Engine::StateBehaviourRegistry::Register<CharacterStateMachineBehaviour>(
        "CharacterStateMachineBehaviour");

// The interface is not a Component itself, so it is found by dynamic_cast. The first match in
// component order wins; a second receiver on the same object hears nothing.
IStateCustomEventBehaviour* Receiver(const Engine::GameObject& object) {
    for (const auto& component : object.Components()) {
        if (auto* receiver = dynamic_cast<IStateCustomEventBehaviour*>(component.get())) {
            return receiver;
        }
    }
    return nullptr;
}

}  // namespace

Engine::FieldList<CharacterStateMachineBehaviour> CharacterStateMachineBehaviour::Fields() {
    return Engine::FieldList<CharacterStateMachineBehaviour>().Add(
        "AnimationEvents", &CharacterStateMachineBehaviour::AnimationEvents);
}

void CharacterStateMachineBehaviour::OnStateEnter(Engine::Animator& animator,
                                                  const Engine::AnimatorStateInfo& state) {
    Dispatch(animator, state, Models::StateEventMoment::Enter);
}

void CharacterStateMachineBehaviour::OnStateExit(Engine::Animator& animator,
                                                 const Engine::AnimatorStateInfo& state) {
    Dispatch(animator, state, Models::StateEventMoment::Exit);
}

void CharacterStateMachineBehaviour::Dispatch(Engine::Animator& animator,
                                              const Engine::AnimatorStateInfo& state,
                                              Models::StateEventMoment moment) const {
    IStateCustomEventBehaviour* receiver = Receiver(animator.GetGameObject());
    if (receiver == nullptr) {
        return;
    }
    // OnEvent takes a span, so the single state is wrapped in a local array that lives only until
    // Dispatch returns.
    const Engine::AnimatorStateInfo list[] = {state};
    for (const Models::CustomAnimationEvent& record : AnimationEvents) {
        // Conditions are checked as the loop reaches each record, after earlier ones were sent, so
        // a parameter changed by the receiver can decide a later record.
        if (record.StateEventMoment == moment && record.CheckConditions(animator)) {
            receiver->OnEvent(record, list);
        }
    }
}

}  // namespace Game::Scripts::Behaviours
