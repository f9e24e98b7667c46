#pragma once

#include "engine/assets/EnumNames.h"

namespace Game::Scripts::Controllers {

// How a drag's position is measured.
enum class InputType {
    LocalJoystick = 0,      // from where the finger went down
    ScreenSpace = 1,        // from the screen centre
    ScaledScreenSpace = 2,  // as a fraction of the screen size
};

}  // namespace Game::Scripts::Controllers

template <>
struct Engine::EnumNames<Game::Scripts::Controllers::InputType> {
    using InputType = Game::Scripts::Controllers::InputType;
    static constexpr EnumName<InputType> Names[] = {
        {InputType::LocalJoystick, "LocalJoystick"},
        {InputType::ScreenSpace, "ScreenSpace"},
        {InputType::ScaledScreenSpace, "ScaledScreenSpace"}};
};
