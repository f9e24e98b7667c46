/*
 * Tests one animator bool against a wanted value, so a condition can ask for false as well as
 * true.
 */
#include "match/fighters/CustomCondition.h"

#include "engine/animation/Animator.h"
#include "engine/assets/FieldCodec.h"

namespace Game::Scripts::Models {

// EqualsTo is false by default.
Engine::FieldList<CustomCondition> CustomCondition::Fields() {
    return Engine::FieldList<CustomCondition>()
        .Add("ParameterName", &CustomCondition::ParameterName)
        .Add("EqualsTo", &CustomCondition::EqualsTo);
}

bool CustomCondition::CheckCondition(const Engine::Animator& animator) const {
    return animator.GetBool(ParameterName) == EqualsTo;
}

}  // namespace Game::Scripts::Models
