#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

struct SDL_Window;

namespace Engine {

// The game's window with its OpenGL 3.3 core context, current on the calling
// thread. Without a display (SDL_VIDEODRIVER=offscreen, or none at all) Open
// fails and says so; the offscreen driver gives a context that draws to no screen.
class SdlWindow {
public:
    struct Options {
        std::string title = "Brixel Fight";
        // In window coordinates (points); the drawable may be larger on high-DPI screens.
        glm::ivec2 size{540, 960};
        bool fullscreen = false;
        bool vsync = true;
        // Not shown: tests and screenshots.
        bool hidden = false;
    };

    // Empty, with `error` saying why (no display, no GL 3.3), when it cannot open.
    static std::unique_ptr<SdlWindow> Open(const Options& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // In pixels, what GL draws into.
    glm::ivec2 DrawableSize() const;
    // In window coordinates, what mouse and window events use.
    glm::ivec2 WindowSize() const;
    // Dots per inch of the display the window is on (96 when SDL cannot tell).
    float Dpi() const;
    // GL_RENDERER, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    const std::string& GlRendererName() const { return _rendererName; }
    // False when the driver cannot change the swap interval.
    bool SetVsync(bool on);
    // Fullscreen at the desktop's resolution, or back to the window.
    void SetFullscreen(bool on);
    void Swap();
    // Makes this window's context the calling thread's current one again (after
    // another window's context was made current).
    void MakeCurrent();
    SDL_Window* Handle() const { return _window; }

private:
    SdlWindow() = default;

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    std::string _rendererName;
};

}  // namespace Engine
