#pragma once

#include <span>

#include "engine/animation/AnimatorStateInfo.h"
#include "match/fighters/CustomAnimationEvent.h"

namespace Game::Scripts::Behaviours {

// Hears the events that the animation states of its object's state machine send.
class IStateCustomEventBehaviour {
public:
    virtual ~IStateCustomEventBehaviour() = default;
    // `list` holds the state the event comes from.
    virtual void OnEvent(const Models::CustomAnimationEvent& customAnimationEvent,
                         std::span<const Engine::AnimatorStateInfo> list) = 0;
};

}  // namespace Game::Scripts::Behaviours
