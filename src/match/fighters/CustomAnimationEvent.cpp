/*
 * Describes a state event's fields by name and decides whether the event may be sent, by asking
 * its conditions in turn. Timing plays no part in that decision.
 */
#include "match/fighters/CustomAnimationEvent.h"

#include <algorithm>

#include "engine/assets/FieldCodec.h"

namespace Game::Scripts::Models {

Engine::FieldList<CustomAnimationEvent> CustomAnimationEvent::Fields() {
    return Engine::FieldList<CustomAnimationEvent>()
        .Add("CustomConditions", &CustomAnimationEvent::CustomConditions)
        .Add("StateEvent", &CustomAnimationEvent::StateEvent)
        .Add("StateEventMoment", &CustomAnimationEvent::StateEventMoment)
        .Add("StateEventTime", &CustomAnimationEvent::StateEventTime)
        .Add("SendEventAfter", &CustomAnimationEvent::SendEventAfter);
}

bool CustomAnimationEvent::CheckConditions(const Engine::Animator& animator) const {
    // Stops at the first condition that fails, so the parameters of later ones are not read.
    return std::all_of(
        CustomConditions.begin(), CustomConditions.end(),
        [&](const CustomCondition& condition) { return condition.CheckCondition(animator); });
}

}  // namespace Game::Scripts::Models
