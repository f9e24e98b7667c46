#pragma once

#include <cstdint>

namespace Engine {

// The frame loop's view of time for the current frame.
struct FrameTime {
    double gameTime = 0.0;      // sum of scaled frame steps
    double unscaledTime = 0.0;  // sum of unscaled (capped) frame steps
    double realTime = 0.0;      // real seconds since the loop started, never capped
    double fixedTime = 0.0;     // game time of the last fixed step
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    // A stall or a debugger pause must not make the game leap ahead.
    float maximumDeltaTime = 1.0f / 3.0f;
    int maximumFixedStepsPerFrame = 10;
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace Engine
