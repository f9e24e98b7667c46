/*
 * The edges are sorted first because std::clamp is undefined when low exceeds high.
 */
#include "foundation/utils/NumberExtensions.h"

#include <algorithm>

namespace BrixelUtils {

float NumberExtensions::Clamp(float value, float edge1, float edge2) {
    return std::clamp(value, std::min(edge1, edge2), std::max(edge1, edge2));
}

}  // namespace BrixelUtils
