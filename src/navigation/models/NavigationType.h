#pragma once

#include <cstdint>

namespace BrixelNavigation::Models {

// How a popup waits behind others: at the back of the line or at its front.
enum class NavigationType : uint8_t { Queue = 0, Stack = 1 };

}  // namespace BrixelNavigation::Models
