#pragma once

namespace Engine {

// Which clock advances a tween: game time follows the time scale, real time
// keeps running while the game is paused or slowed.
enum class TimeBase { Game, Real };

}  // namespace Engine
