/*
 * Opens an SDL window with an OpenGL renderer behind a draw gate and ties them to a runtime's
 * frame. Open builds the parts in order of dependence, and Attach then registers one service that
 * polls input and one that shows the frame. The scene draws through the gate, and Show presents
 * and swaps only when the gate reports that a frame passed. The platform's screen resolution links
 * both ends: ApplyScreen sets it from the drawable size, and the input service reads it back every
 * frame.
 */
#include "app/game/GameWindow.h"

#include <cstdlib>

#include <fmt/format.h>

#include "app/game/DrawGate.h"
#include "engine/runtime/Runtime.h"
#include "engine/platform/Platform.h"
#include "engine/backends/sdl/SdlDisplay.h"
#include "engine/backends/sdl/SdlInput.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/backends/gl/GlRenderer.h"

namespace BrixelFight {

std::unique_ptr<GameWindow> GameWindow::Open(const Setup& setup, std::string& error) {
    Engine::SdlWindow::Options options;
    options.size = {setup.width, setup.height};
    // Hidden wins over fullscreen when both are asked for.
    options.fullscreen = setup.fullscreen && !setup.hidden;
    options.hidden = setup.hidden;
    options.vsync = Engine::Platform::Current().VSyncCount() > 0;
    if (!setup.hidden) {
        const std::string driver = Engine::SdlDisplay::DriverName();
        if (!Engine::SdlDisplay::OnScreen(driver)) {
            error = driver.empty() ? "no display to show it on"
                                   : fmt::format(
                                         "no display to show it on (SDL's {} video "
                                         "draws to no screen)",
                                         driver);
            return nullptr;
        }
    }
    std::unique_ptr<GameWindow> window(new GameWindow);
    window->_window = Engine::SdlWindow::Open(options, error);
    if (!window->_window && setup.hidden) {
        // No display: SDL's offscreen driver gives a context that draws the same pixels.
        std::string offscreenError;
        // This changes the environment of the whole process and stays set afterwards. When the
        // second attempt works, `error` can still hold the first one's message, so the returned
        // pointer alone tells success.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window->_window = Engine::SdlWindow::Open(options, offscreenError);
        if (!window->_window) {
            error = fmt::format("{}; offscreen too: {}", error, offscreenError);
        }
    }
    if (!window->_window) {
        return nullptr;
    }
    window->_renderer = Engine::Render::GlRenderer::Create(error);
    if (!window->_renderer) {
        return nullptr;
    }
    window->_gate = std::make_unique<DrawGate>(*window->_renderer);
    return window;
}

// Defaulted here because the header only forward-declares the member types. Members go in reverse
// order of declaration, so the window with its context outlives the renderer, and the renderer
// outlives the gate that refers to it.
GameWindow::~GameWindow() = default;

Engine::Render::Renderer& GameWindow::Renderer() {
    return *_gate;
}

void GameWindow::SetDrawing(bool drawing) {
    _gate->SetOpen(drawing);
}

void GameWindow::Attach(Engine::Runtime& runtime) {
    _input = std::make_unique<Engine::SdlInput>(runtime);
    _input->Resized().Add([this] { ApplyScreen(); });
    ApplyScreen();
    // Both services capture this object, so it has to live as long as the runtime may call them.
    runtime.AddService(Engine::FramePhase::Input, [this] {
        const Engine::Resolution frame = Engine::Platform::Current().CurrentResolution();
        _input->SetView(_window->WindowSize(), {frame.width, frame.height});
        _input->Poll();
    });
    runtime.AddService(Engine::FramePhase::Render, [this] { Show(); });
}

Engine::Render::Bitmap GameWindow::ReadPixels() const {
    return _renderer->ReadPixels();
}

const std::string& GameWindow::GlRendererName() const {
    return _window->GlRendererName();
}

void GameWindow::ApplyScreen() {
    const glm::ivec2 drawable = _window->DrawableSize();
    Engine::Platform::Current().SetScreen({drawable.x, drawable.y, false}, _window->Dpi());
}

void GameWindow::Show() {
    if (!_gate->FramePassed()) {
        return;
    }
    // The quality level switches vertical sync; the swap follows it.
    Engine::Platform& platform = Engine::Platform::Current();
    // The count starts at -1, so a first shown frame with a count of 0 or more sets the swap mode
    // explicitly.
    if (platform.VSyncCount() != _vSyncCount) {
        _vSyncCount = platform.VSyncCount();
        _window->SetVsync(_vSyncCount > 0);
    }
    _renderer->Present(_window->DrawableSize());
    _window->Swap();
}

}  // namespace BrixelFight
