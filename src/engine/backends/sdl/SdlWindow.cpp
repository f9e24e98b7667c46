#include "engine/backends/sdl/SdlWindow.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace Engine {
namespace {

constexpr float kUnknownDpi = 96.0f;

// The video subsystem is counted: every window holds it once, so SDL shuts it
// down with the last window and a later Open starts it again.
bool InitVideo(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        return true;
    }
    error = fmt::format("no display to open a window on ({})", SDL_GetError());
    return false;
}

// OpenGL 3.3 core on the desktop; in the browser WebGL 2, which SDL asks for as ES 3.0.
#ifdef __EMSCRIPTEN__
constexpr int kContextMinor = 0;
constexpr int kContextProfile = SDL_GL_CONTEXT_PROFILE_ES;
constexpr const char* kContextName = "WebGL 2";
#else
constexpr int kContextMinor = 3;
constexpr int kContextProfile = SDL_GL_CONTEXT_PROFILE_CORE;
constexpr const char* kContextName = "OpenGL 3.3 core";
#endif

void RequestContext() {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kContextMinor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kContextProfile);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Frames are drawn into an offscreen target with its own depth buffer; the
    // window's framebuffer only receives the finished picture.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
}

std::string GlString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text == nullptr ? std::string{} : std::string{text};
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const Options& options, std::string& error) {
    if (options.size.x <= 0 || options.size.y <= 0) {
        error = fmt::format("a window of {}x{} cannot open", options.size.x, options.size.y);
        return nullptr;
    }
    if (!InitVideo(error)) {
        return nullptr;
    }
    std::unique_ptr<SdlWindow> window{new SdlWindow};
    RequestContext();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window->_window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.size.x, options.size.y, flags);
    if (window->_window == nullptr) {
        error = fmt::format("the window could not open ({})", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    window->_context = SDL_GL_CreateContext(window->_window);
    if (window->_context == nullptr) {
        error = fmt::format("{} is not available ({})", kContextName, SDL_GetError());
        return nullptr;
    }
#ifndef __EMSCRIPTEN__
    if (epoxy_gl_version() < 33) {
        error = fmt::format("{} is not available (the context is {})", kContextName,
                            GlString(GL_VERSION));
        return nullptr;
    }
#endif
    window->_rendererName = GlString(GL_RENDERER);
    window->SetVsync(options.vsync);
    return window;
}

SdlWindow::~SdlWindow() {
    if (_context != nullptr) {
        SDL_GL_DeleteContext(_context);
    }
    if (_window != nullptr) {
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

glm::ivec2 SdlWindow::DrawableSize() const {
    glm::ivec2 size{0};
    SDL_GL_GetDrawableSize(_window, &size.x, &size.y);
    return size;
}

glm::ivec2 SdlWindow::WindowSize() const {
    glm::ivec2 size{0};
    SDL_GetWindowSize(_window, &size.x, &size.y);
    return size;
}

float SdlWindow::Dpi() const {
    const int display = SDL_GetWindowDisplayIndex(_window);
    float diagonal = 0.0f;
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0 ||
        !(diagonal > 0.0f)) {
        return kUnknownDpi;
    }
    return diagonal;
}

bool SdlWindow::SetVsync(bool on) {
#ifdef __EMSCRIPTEN__
    // In a page SDL's swap interval sets the main loop's timing, and 0 would run frames
    // on timers, off the browser's animation frames, which pace every frame anyway.
    static_cast<void>(on);
    return SDL_GL_SetSwapInterval(1) == 0;
#endif
    // Adaptive sync first (a late frame tears rather than waiting a whole
    // refresh); drivers without it take plain vsync.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) {
        return true;
    }
    return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

void SdlWindow::SetFullscreen(bool on) {
    SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlWindow::Swap() {
    SDL_GL_SwapWindow(_window);
}

void SdlWindow::MakeCurrent() {
    SDL_GL_MakeCurrent(_window, _context);
}

}  // namespace Engine
