#pragma once

#include "engine/assets/EnumNames.h"

namespace Game::Scripts::Models {

// The six body points where a hit effect appears; the clips name them.
enum class ParticlePoint : int {
    RightPunch = 0,
    LeftPunch = 1,
    RightKnee = 2,
    LeftKnee = 3,
    RightKick = 4,
    LeftKick = 5,
};

}  // namespace Game::Scripts::Models

template <>
struct Engine::EnumNames<Game::Scripts::Models::ParticlePoint> {
    using P = Game::Scripts::Models::ParticlePoint;
    static constexpr EnumName<P> Names[] = {
        {P::RightPunch, "RightPunch"}, {P::LeftPunch, "LeftPunch"}, {P::RightKnee, "RightKnee"},
        {P::LeftKnee, "LeftKnee"},     {P::RightKick, "RightKick"}, {P::LeftKick, "LeftKick"}};
};
