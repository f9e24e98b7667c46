#pragma once

#include "engine/assets/EnumNames.h"

namespace Game::Scripts::Models {

// When a state event is sent: as its state is entered or as it is left.
enum class StateEventMoment : int {
    Enter = 0,
    Exit = 1,
};

}  // namespace Game::Scripts::Models

template <>
struct Engine::EnumNames<Game::Scripts::Models::StateEventMoment> {
    using M = Game::Scripts::Models::StateEventMoment;
    static constexpr EnumName<M> Names[] = {{M::Enter, "Enter"}, {M::Exit, "Exit"}};
};
