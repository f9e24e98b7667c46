#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Running.h"
#include "engine/core/Scene.h"
#include "engine/loop/Clock.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/FramePhase.h"
#include "engine/loop/FrameTime.h"
#include "engine/routines/RoutineHost.h"
#include "engine/tween/TweenManager.h"

namespace Engine {

namespace Ui {
class UiInput;
}

// The frame loop and everything it drives. One Runtime is current at a time
// (the one constructed last and still alive); game code reaches it through
// Runtime::Current(), Scene::Current() and Time, and the engine below it through
// FrameLoop::Current() and TweenManager::Current().
//
// Order within one frame (Step):
//   1. time: real step from the clock; the game step is capped, then scaled
//   2. fixed steps (bounded per frame): fixed-step services (physics), fixed
//      update of components, routines waiting for a fixed step
//   3. web requests (the process's WebClient), input services (the window
//      backend passes pointers and keys to Ui() here)
//   4. first-frame hooks of components that have not had theirs, then update
//   5. routines
//   6. tweens
//   7. late update
//   8. render services
//   9. routines waiting for the end of the frame
//  10. pending destroys
class Runtime final : public FrameLoop {
public:
    explicit Runtime(std::unique_ptr<Clock> clock = std::make_unique<SteadyClock>());
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* TryCurrent();

    Scene& GetScene() override { return *_scene; }
    RoutineHost& Routines() { return *_routines; }
    TweenManager& Tweens() { return *_tweens; }
    // Pointer routing into this scene's screen elements, and the back key.
    Ui::UiInput& Ui() { return *_ui; }
    FrameTime& Frame() override { return _time; }
    Clock& GetClock() { return *_clock; }
    // Real seconds since the loop started, read from the clock now.
    double RealtimeNow() const override;

    void AddService(FramePhase phase, std::function<void()> service) override;

    // Runs one frame and returns; the host's loop calls it, the engine has no loop of its own.
    void Step();
    // With a FakeClock: runs frames of 1/fps seconds until `seconds` have passed.
    void RunFor(double seconds, double fps = 60.0);

    void RequestQuit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

    // Application notifications, delivered to every live component.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool hasFocus);
    void SendApplicationQuit();

private:
    void RunServices(FramePhase phase);
    void RunFixedSteps();

    std::unique_ptr<Clock> _clock;
    double _startSeconds;
    double _lastSeconds;
    double _fixedAccumulator = 0.0;
    FrameTime _time;
    bool _quitRequested = false;
    std::vector<std::pair<FramePhase, std::function<void()>>> _services;
    std::unique_ptr<RoutineHost> _routines;
    std::unique_ptr<TweenManager> _tweens;
    std::unique_ptr<Scene> _scene;
    std::unique_ptr<Ui::UiInput> _ui;

    // Made last and ended first: the loop is the running one from when its parts are
    // built until its destructor has run.
    struct Lent {
        Lent(Runtime& owner, Scene& scene, TweenManager& tweens)
            : runtime(owner), loop(owner), scene(scene), tweens(tweens) {}
        Running<Runtime>::Scope runtime;
        Running<FrameLoop>::Scope loop;
        Running<Scene>::Scope scene;
        Running<TweenManager>::Scope tweens;
    };
    std::unique_ptr<Lent> _lent;
};

}  // namespace Engine
