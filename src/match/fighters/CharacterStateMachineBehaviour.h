#pragma once

#include <vector>

#include "engine/animation/StateMachineBehaviour.h"
#include "match/fighters/CustomAnimationEvent.h"
#include "match/fighters/StateEventMoment.h"

namespace Game::Scripts::Behaviours {

// Hangs on a fighter's animation state and, as the state is entered or left,
// hands each of its events whose moment it is and whose conditions hold to the
// IStateCustomEventBehaviour beside the animator, in list order.
class CharacterStateMachineBehaviour : public Engine::StateMachineBehaviour {
public:
    static Engine::FieldList<CharacterStateMachineBehaviour> Fields();

    void OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& state) override;
    void OnStateExit(Engine::Animator& animator, const Engine::AnimatorStateInfo& state) override;

    std::vector<Models::CustomAnimationEvent> AnimationEvents;

private:
    void Dispatch(Engine::Animator& animator, const Engine::AnimatorStateInfo& state,
                  Models::StateEventMoment moment) const;
};

}  // namespace Game::Scripts::Behaviours
