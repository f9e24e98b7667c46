/*
 * Keeps the reset callbacks in registration order, in a function-local static that exists by the
 * first registration, even during static initialisation.
 */
#include "engine/core/StaticState.h"

#include <vector>

namespace Engine {

namespace {
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

bool StaticState::RegisterReset(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
    return true;
}

void StaticState::ResetAll() {
    for (auto& reset : Resets()) {
        reset();
    }
}

}  // namespace Engine
