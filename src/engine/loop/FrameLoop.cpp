/*
 * Looks up the running frame loop through Running, which must hold one.
 */
#include "engine/loop/FrameLoop.h"

#include "engine/core/Running.h"

namespace Engine {

FrameLoop& FrameLoop::Current() {
    return Running<FrameLoop>::Require();
}

}  // namespace Engine
