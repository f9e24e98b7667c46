#pragma once

#include <string>

namespace Engine {

// What SDL's video would show windows on. Without a display SDL falls back to
// drivers that draw to no screen (offscreen, dummy): a window there opens, but
// nobody sees it.
class SdlDisplay {
public:
    // The video driver SDL picks here; empty when its video cannot start at all.
    static std::string DriverName();
    // Whether that driver's windows appear on a screen.
    static bool OnScreen();
};

}  // namespace Engine
