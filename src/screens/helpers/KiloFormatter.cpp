#include "screens/helpers/KiloFormatter.h"

#include <algorithm>
#include <array>

#include "engine/json/Culture.h"

namespace Game::Scripts::Helpers {

namespace {

struct Size {
    uint64_t divisor;
    char suffix;
};

constexpr uint64_t KiloThreshold = 10000;

// The magnitude as a short text; sizes past `largest` fold into the largest one.
std::string FormatMagnitude(uint64_t magnitude, size_t largest) {
    static constexpr std::array<Size, 4> Sizes{
        {{1000ULL, 'K'}, {1000000ULL, 'M'}, {1000000000ULL, 'B'}, {1000000000000ULL, 'T'}}};
    size_t size = 0;
    while (size < largest && magnitude >= Sizes[size].divisor * 1000) {
        ++size;
    }
    // Whole tenths by integer division: the shown digit is cut, never rounded up.
    const uint64_t tenths = magnitude / (Sizes[size].divisor / 10);
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) {
        text += Engine::Culture::Current().DecimalSeparator() + std::to_string(tenths % 10);
    }
    return text + Sizes[size].suffix;
}

std::string Format(int64_t num, size_t largest) {
    std::string text;
    // The magnitude in unsigned arithmetic: the smallest value has no positive twin.
    const uint64_t magnitude =
        num < 0 ? uint64_t{0} - static_cast<uint64_t>(num) : static_cast<uint64_t>(num);
    if (magnitude >= KiloThreshold) {
        text = (num < 0 ? "-" : "") + FormatMagnitude(magnitude, largest);
    } else {
        text = Engine::Culture::Current().FormatGrouped(num);
    }
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

}  // namespace

std::string KiloFormatter::KiloFormat(int num) {
    return Format(num, 2);
}

std::string KiloFormatter::KiloFormat(int64_t num) {
    return Format(num, 3);
}

}  // namespace Game::Scripts::Helpers
