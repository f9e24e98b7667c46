#pragma once

#include <cstdint>

namespace Engine {

// The process's random source. Seeded from the system at first use and after the
// static-state reset; tests seed it for repeatable draws.
class Random {
public:
    // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform in [min, max], both ends included; the ends may come in either order.
    static float Range(float min, float max);
    // Uniform in [0, 1], both ends included.
    static float Value();
    static void Seed(uint32_t seed);
};

}  // namespace Engine
