#pragma once

#include <cstdint>

namespace BrixelNavigation::Models {

// Where content sits on the screen; for layouts, the navigation itself ignores it.
enum class LocationType : uint8_t { Bottom = 0, Left = 1, Top = 2, Right = 3 };

}  // namespace BrixelNavigation::Models
