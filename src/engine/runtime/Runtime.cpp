/*
 * Drives the game one frame at a time: Step reads the clock, updates the shared frame times and
 * then runs the fixed steps, input, scene updates, routines, tweens and rendering in a set order.
 * Each stage sees the results of those before it, so moving a call changes what game code observes
 * within a frame. RunFor repeats Step on a fake clock for runs that do not depend on real time.
 */
#include "engine/runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/audio/Sound.h"
#include "engine/ui/UiInput.h"
#include "engine/web/WebClient.h"

namespace Engine {

// Members are built in the order the header declares them, so the clock must come before the start
// time, and the scene and tweens before the parts that take references to them.
Runtime::Runtime(std::unique_ptr<Clock> clock)
    : _clock(std::move(clock)),
      _startSeconds(_clock->NowSeconds()),
      _lastSeconds(_startSeconds),
      _routines(std::make_unique<RoutineHost>(*this)),
      _tweens(std::make_unique<TweenManager>()),
      _scene(std::make_unique<Scene>()),
      _ui(std::make_unique<Ui::UiInput>(*_scene)),
      _lent(std::make_unique<Lent>(*this, *_scene, *_tweens)) {}

Runtime::~Runtime() {
    // Objects go first: their destroy hooks may still use routines and time.
    _scene.reset();
    _routines->Clear();
}

Runtime& Runtime::Current() {
    return Running<Runtime>::Require();
}

Runtime* Runtime::TryCurrent() {
    return Running<Runtime>::Get();
}

// Reads the clock anew, so it advances within a frame while the frame's realTime stands still.
double Runtime::RealtimeNow() const {
    return _clock->NowSeconds() - _startSeconds;
}

void Runtime::AddService(FramePhase phase, std::function<void()> service) {
    _services.emplace_back(phase, std::move(service));
}

// Services of one phase run in the order they were added.
void Runtime::RunServices(FramePhase phase) {
    for (size_t i = 0; i < _services.size(); ++i) {
        if (_services[i].first == phase) {
            _services[i].second();
        }
    }
}

void Runtime::Step() {
    double now = _clock->NowSeconds();
    // A clock that steps backwards gives a step of zero, never a negative one.
    double realStep = std::max(0.0, now - _lastSeconds);
    _lastSeconds = now;

    _time.frameCount += 1;
    _time.realTime = now - _startSeconds;
    // With a maximum of 0.25, a two-second stall moves game time by at most 0.25 at normal time
    // scale, while realTime advances the full two seconds.
    _time.unscaledDeltaTime =
        static_cast<float>(std::min(realStep, static_cast<double>(_time.maximumDeltaTime)));
    _time.deltaTime = _time.unscaledDeltaTime * _time.timeScale;
    _time.unscaledTime += _time.unscaledDeltaTime;
    _time.gameTime += _time.deltaTime;

    RunFixedSteps();
    WebClient::PollInstance();
    RunServices(FramePhase::Input);
    _scene->RunFirstFrames();
    _scene->RunUpdate();
    _routines->ResumeFrame();
    _tweens->Update(_time.deltaTime, _time.unscaledDeltaTime);
    _scene->RunLateUpdate();
    RunServices(FramePhase::Render);
    _routines->ResumeEndOfFrame();
    _scene->FlushDestroys();
}

// Spends the frame's scaled time in equal steps and carries the rest over: with steps of 0.02, a
// frame of 0.05 runs two and leaves 0.01 for the next frame.
void Runtime::RunFixedSteps() {
    _fixedAccumulator += _time.deltaTime;
    int steps = 0;
    // The small margin keeps rounding from putting off a step that is due.
    while (_fixedAccumulator + 1e-9 >= _time.fixedDeltaTime) {
        if (steps == _time.maximumFixedStepsPerFrame) {
            _fixedAccumulator = 0.0;  // drop the backlog rather than spiral
            break;
        }
        _fixedAccumulator -= _time.fixedDeltaTime;
        _time.fixedTime += _time.fixedDeltaTime;
        _time.inFixedStep = true;
        RunServices(FramePhase::FixedStep);
        _scene->RunFixedUpdate();
        _routines->ResumeFixedStep();
        _time.inFixedStep = false;
        ++steps;
    }
}

void Runtime::RunFor(double seconds, double fps) {
    auto* fake = dynamic_cast<FakeClock*>(_clock.get());
    if (fake == nullptr) {
        throw std::logic_error("Runtime::RunFor needs a FakeClock");
    }
    // Frame k lands exactly at start + k/fps, so long runs do not drift.
    int64_t start = fake->Nanoseconds();
    // Two seconds at 60 fps make 120 frames; a length that rounds to zero or below runs none.
    int64_t frames = std::llround(seconds * fps);
    for (int64_t k = 1; k <= frames; ++k) {
        // At 60 fps frame 1 lands on 16666667 ns and frame 3 on 50000000, where adding up rounded
        // steps would give 50000001.
        fake->SetNanoseconds(start + std::llround(static_cast<double>(k) * 1e9 / fps));
        Step();
    }
}

void Runtime::SendApplicationPause(bool paused) {
    // The sound stops with the game and goes on with it.
    Audio::Sound::SetPaused(paused);
    _scene->BroadcastPause(paused);
}
void Runtime::SendApplicationFocus(bool hasFocus) {
    _scene->BroadcastFocus(hasFocus);
}
void Runtime::SendApplicationQuit() {
    _scene->BroadcastQuit();
}

}  // namespace Engine
