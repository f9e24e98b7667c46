/*
 * Numbers the kinds of hint and pairs each with the name TutorialController prints in its errors;
 * a new kind needs both entries.
 */
#pragma once

#include "engine/assets/EnumNames.h"

namespace Game::Scripts::Utility::Tutorials {

enum class TutorialType {
    Tap = 0,
    Drag = 1,
};

}  // namespace Game::Scripts::Utility::Tutorials

template <>
struct Engine::EnumNames<Game::Scripts::Utility::Tutorials::TutorialType> {
    using TutorialType = Game::Scripts::Utility::Tutorials::TutorialType;
    static constexpr EnumName<TutorialType> Names[] = {{TutorialType::Tap, "Tap"},
                                                       {TutorialType::Drag, "Drag"}};
};
