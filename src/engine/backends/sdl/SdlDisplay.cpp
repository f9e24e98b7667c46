#include "engine/backends/sdl/SdlDisplay.h"

#include <SDL.h>

namespace Engine {

std::string SdlDisplay::DriverName() {
    // Counted: a window open meanwhile keeps the video running.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return {};
    }
    const char* name = SDL_GetCurrentVideoDriver();
    std::string driver = name != nullptr ? name : "";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return driver;
}

bool SdlDisplay::OnScreen(std::string_view driver) {
    return !driver.empty() && driver != "offscreen" && driver != "dummy";
}

}  // namespace Engine
