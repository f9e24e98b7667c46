#pragma once

namespace Engine {

// How a looping tween begins its next loop: from the start again, or back the
// way it came (every other loop runs backwards).
enum class LoopType { Restart, Yoyo };

}  // namespace Engine
