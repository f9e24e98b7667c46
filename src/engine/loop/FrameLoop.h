#pragma once

#include <functional>

#include "engine/loop/FramePhase.h"
#include "engine/loop/FrameTime.h"

namespace Engine {

class Scene;

// What the engine's folders below the runtime see of the frame loop that runs them:
// the frame's times and a place for the services each phase calls. Engine::Runtime is
// the frame loop; the one running is FrameLoop::Current().
class FrameLoop {
public:
    // Throws when no frame loop runs.
    static FrameLoop& Current();

    virtual Scene& GetScene() = 0;
    virtual FrameTime& Frame() = 0;
    // Real seconds since the loop started, read from the clock now.
    virtual double RealtimeNow() const = 0;
    virtual void AddService(FramePhase phase, std::function<void()> service) = 0;

protected:
    FrameLoop() = default;
    ~FrameLoop() = default;
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;
};

}  // namespace Engine
