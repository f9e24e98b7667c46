#pragma once

#include <chrono>

namespace Engine {

// Holds a loop to its frame rate in wall time: the platform's target frame rate
// once the game sets one, else the loop's own. A loop that falls behind starts
// anew from now instead of rushing frames to catch up.
class FramePacer {
public:
    explicit FramePacer(double framesPerSecond);

    // Sleeps until the next frame is due.
    void WaitForNextFrame();

private:
    double _framesPerSecond;
    std::chrono::steady_clock::time_point _next;
};

}  // namespace Engine
