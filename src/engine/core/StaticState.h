#pragma once

#include <functional>

namespace Engine {

// Process-wide static state of the engine and of the libraries above it
// registers a reset here, so that every test can start from a fresh process state.
class StaticState {
public:
    // Returns true so that it can initialise a namespace-scope constant:
    //   const bool kRumbleReset = StaticState::RegisterReset([] { ... });
    static bool RegisterReset(std::function<void()> reset);
    static void ResetAll();
};

}  // namespace Engine
