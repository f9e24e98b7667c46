#pragma once

#include "engine/assets/EnumNames.h"

namespace Game::Scripts::Models {

// Where the coin counter was last slid to.
enum class CoinBarPos : int { None = 0, CoinBarLeft = 1, CoinBarRight = 2 };

}  // namespace Game::Scripts::Models

template <>
struct Engine::EnumNames<Game::Scripts::Models::CoinBarPos> {
    using P = Game::Scripts::Models::CoinBarPos;
    static constexpr EnumName<P> Names[] = {
        {P::None, "None"}, {P::CoinBarLeft, "CoinBarLeft"}, {P::CoinBarRight, "CoinBarRight"}};
};
