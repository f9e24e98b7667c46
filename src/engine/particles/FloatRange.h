#pragma once

#include "engine/assets/FieldList.h"

namespace Engine {

// A value drawn uniformly between two constants for each particle (its start
// speed, size, lifetime); equal ends give a constant.
struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;

    FloatRange() = default;
    FloatRange(float constant) : min(constant), max(constant) {}  // NOLINT: a constant is a range
    FloatRange(float low, float high) : min(low), max(high) {}

    static FieldList<FloatRange> Fields();
};

}  // namespace Engine
