#pragma once

namespace Engine {

// A screen size in pixels and whether it fills the display.
struct Resolution {
    int width = 0;
    int height = 0;
    bool fullScreen = false;
};

}  // namespace Engine
