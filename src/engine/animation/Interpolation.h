#pragma once

#include "engine/assets/EnumNames.h"

namespace Engine {

// How a keyframe track fills the time between two keys.
enum class Interpolation {
    // The earlier key's value until the next key.
    Step,
    // Straight blend; rotations slerp along the shorter arc.
    Linear,
    // Hermite curve through the keys with Catmull-Rom slopes; the slope is zero
    // at the first and last key, so a track eases into and out of its ends.
    Cubic,
};

template <>
struct EnumNames<Interpolation> {
    static constexpr EnumName<Interpolation> Names[] = {{Interpolation::Step, "Step"},
                                                        {Interpolation::Linear, "Linear"},
                                                        {Interpolation::Cubic, "Cubic"}};
};

}  // namespace Engine
