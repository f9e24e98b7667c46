/*
 * Sleeps towards deadlines one frame apart, so a frame's own work shortens the sleep that follows
 * it.
 */
#include "engine/loop/FramePacer.h"

#include <thread>

#include "engine/platform/Platform.h"

namespace Engine {

FramePacer::FramePacer(double framesPerSecond)
    : _framesPerSecond(framesPerSecond), _next(std::chrono::steady_clock::now()) {}

void FramePacer::WaitForNextFrame() {
    using namespace std::chrono;
    const int platformRate = Platform::Current().TargetFrameRate();
    const double fps = platformRate > 0 ? platformRate : _framesPerSecond;
    const auto frame = duration_cast<steady_clock::duration>(duration<double>(1.0 / fps));
    _next += frame;
    std::this_thread::sleep_until(_next);
    // At 50 fps a frame is 20 ms: waking 15 ms late keeps the schedule, 25 ms late restarts it.
    if (steady_clock::now() > _next + frame) {
        _next = steady_clock::now();
    }
}

}  // namespace Engine
