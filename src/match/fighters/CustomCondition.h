#pragma once

#include <string>

namespace Engine {
class Animator;
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Models {

// One condition of a state event: a bool parameter of the state machine must
// have the given value.
struct CustomCondition {
    static Engine::FieldList<CustomCondition> Fields();

    bool CheckCondition(const Engine::Animator& animator) const;

    std::string ParameterName;
    bool EqualsTo = false;
};

}  // namespace Game::Scripts::Models
