#pragma once

#include <cstdint>

#include "engine/loop/Clock.h"

namespace BrixelApp {

// A frame-stepped clock: each frame moves it on by exactly one frame, whatever the wall
// clock did meanwhile. What the client measures on it (step and session durations,
// its retry timer) then follows the program's own timeline, at any speed and on a busy
// machine alike.
class FrameClock final : public Engine::Clock {
public:
    explicit FrameClock(double framesPerSecond) : _framesPerSecond(framesPerSecond) {}

    double NowSeconds() const override { return static_cast<double>(_frames) / _framesPerSecond; }
    void NextFrame() { ++_frames; }

private:
    double _framesPerSecond;
    int64_t _frames = 0;
};

}  // namespace BrixelApp
