#pragma once

#include "engine/assets/EnumNames.h"

namespace Game::Scripts::Models {

// Whether a state event acts at its moment or a set time after it.
enum class StateEventTime : int {
    ExecuteInstantly = 0,
    ExecuteAfterTime = 1,
};

}  // namespace Game::Scripts::Models

template <>
struct Engine::EnumNames<Game::Scripts::Models::StateEventTime> {
    using T = Game::Scripts::Models::StateEventTime;
    static constexpr EnumName<T> Names[] = {{T::ExecuteInstantly, "ExecuteInstantly"},
                                            {T::ExecuteAfterTime, "ExecuteAfterTime"}};
};
