#pragma once

namespace BrixelUtils {

class NumberExtensions {
public:
    // `value` kept between the two edges, which may come in either order.
    static float Clamp(float value, float edge1, float edge2);
};

}  // namespace BrixelUtils
