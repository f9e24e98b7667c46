#include "engine/loop/FrameLoop.h"

#include <stdexcept>

#include "engine/core/Running.h"

namespace Engine {

FrameLoop& FrameLoop::Current() {
    FrameLoop* loop = Running<FrameLoop>::Get();
    if (loop == nullptr) {
        throw std::logic_error("No Engine::Runtime is running");
    }
    return *loop;
}

}  // namespace Engine
