#pragma once

namespace Engine {

// Points of the frame where engine services (physics, input, web, rendering)
// plug into the loop.
enum class FramePhase { FixedStep, Input, Render };

}  // namespace Engine
