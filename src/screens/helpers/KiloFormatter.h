#pragma once

#include <cstdint>
#include <string>

namespace Game::Scripts::Helpers {

// Short number texts for scores: 12399 -> "12.3K" (the digit is cut, never
// rounded up), below ten thousand grouped by three ("9.999"). Group and decimal
// separators of the current culture both come out as ".".
class KiloFormatter {
public:
    // Up to "B"; every int, the smallest included.
    static std::string KiloFormat(int num);
    // Up to "T"; every 64-bit value, the smallest included.
    static std::string KiloFormat(int64_t num);
};

}  // namespace Game::Scripts::Helpers
