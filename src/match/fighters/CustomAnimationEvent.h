#pragma once

#include <vector>

#include "match/fighters/CustomCondition.h"
#include "match/fighters/StateEvent.h"
#include "match/fighters/StateEventMoment.h"
#include "match/fighters/StateEventTime.h"

namespace Game::Scripts::Models {

// One event a fighter's animation state sends, at its enter or its exit, when
// every condition holds, at once or after SendEventAfter seconds.
struct CustomAnimationEvent {
    static Engine::FieldList<CustomAnimationEvent> Fields();

    // True when every condition holds (and so when there are none).
    bool CheckConditions(const Engine::Animator& animator) const;

    std::vector<CustomCondition> CustomConditions;
    Models::StateEvent StateEvent = Models::StateEvent::None;
    Models::StateEventMoment StateEventMoment = Models::StateEventMoment::Enter;
    Models::StateEventTime StateEventTime = Models::StateEventTime::ExecuteInstantly;
    float SendEventAfter = 0.0f;
};

}  // namespace Game::Scripts::Models
