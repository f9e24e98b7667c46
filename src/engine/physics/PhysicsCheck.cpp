/*
 * Tests a physics setting against its limits and logs a refusal; choosing a replacement is left to
 * the caller.
 */
#include "engine/physics/PhysicsCheck.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/log/Log.h"

namespace Engine::PhysicsCheck {

bool InRange(std::string_view component, std::string_view field, float value, float min,
             float max) {
    // Both limits count as in range; NaN and infinities are refused.
    if (std::isfinite(value) && value >= min && value <= max) {
        return true;
    }
    Log::Error(fmt::format("{}: {} must be between {} and {}, got {}; the value is not used",
                           component, field, min, max, value));
    return false;
}

}  // namespace Engine::PhysicsCheck
