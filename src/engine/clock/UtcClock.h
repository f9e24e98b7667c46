#pragma once

#include "engine/clock/DateTime.h"

namespace Engine {

// The current UTC time. Tests fix it and move it forward by hand; the static-state
// reset goes back to the system clock.
class UtcClock {
public:
    static DateTime Now();

    static void SetFixed(DateTime now);
    // Moves a fixed clock forward (or back, for negative seconds). A clock that is not
    // fixed is fixed at the current system time first.
    static void Advance(double seconds);
    // Back to the system clock.
    static void Release();
    static bool IsFixed();
};

}  // namespace Engine
