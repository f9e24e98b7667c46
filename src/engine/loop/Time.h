#pragma once

#include <cstdint>

namespace Engine {

// Static reading of the running Runtime's time, for game code.
class Time {
public:
    // Scaled step of this frame (the fixed step inside a fixed update).
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static double GameTime();
    static double UnscaledTime();
    // Real seconds since start, read from the clock now: counts through pauses.
    static double RealtimeSinceStartup();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float step);
    static int64_t FrameCount();
};

}  // namespace Engine
