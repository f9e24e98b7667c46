#pragma once

#include "engine/assets/EnumNames.h"

namespace Game::Scripts::Models {

// What a fighter's animation state tells its model driver.
enum class StateEvent : int {
    None = 0,
    BackUp = 1,
    Death = 2,
};

}  // namespace Game::Scripts::Models

template <>
struct Engine::EnumNames<Game::Scripts::Models::StateEvent> {
    using E = Game::Scripts::Models::StateEvent;
    static constexpr EnumName<E> Names[] = {
        {E::None, "None"}, {E::BackUp, "BackUp"}, {E::Death, "Death"}};
};
