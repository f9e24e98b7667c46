#pragma once

#include <string>
#include <string_view>

namespace Engine {

// What SDL's video would show windows on. Without a display SDL falls back to
// drivers that draw to no screen (offscreen, dummy): a window there opens, but
// nobody sees it.
class SdlDisplay {
public:
    // The video driver SDL picks here; empty when its video cannot start at all.
    static std::string DriverName();
    // Whether windows of that driver appear on a screen.
    static bool OnScreen(std::string_view driver);
};

}  // namespace Engine
