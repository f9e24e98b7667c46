/*
 * Answers time queries from the current frame loop's FrameTime, looked up on each call, so a loop
 * must be running. The setters write into that same record.
 */
#include "engine/loop/Time.h"

#include <algorithm>

#include "engine/loop/FrameLoop.h"

namespace Engine {

namespace {
FrameTime& Frame() {
    return FrameLoop::Current().Frame();
}
}  // namespace

float Time::DeltaTime() {
    const FrameTime& t = Frame();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::UnscaledDeltaTime() {
    return Frame().unscaledDeltaTime;
}
double Time::GameTime() {
    const FrameTime& t = Frame();
    // Switches together with DeltaTime, so step and time agree inside a fixed step.
    return t.inFixedStep ? t.fixedTime : t.gameTime;
}
double Time::UnscaledTime() {
    return Frame().unscaledTime;
}
double Time::RealtimeSinceStartup() {
    return FrameLoop::Current().RealtimeNow();
}
float Time::TimeScale() {
    return Frame().timeScale;
}
void Time::SetTimeScale(float scale) {
    Frame().timeScale = std::max(0.0f, scale);
}
float Time::FixedDeltaTime() {
    return Frame().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float step) {
    // The floor keeps the step positive, even for zero or negative input.
    Frame().fixedDeltaTime = std::max(0.0001f, step);
}
int64_t Time::FrameCount() {
    return Frame().frameCount;
}

}  // namespace Engine
