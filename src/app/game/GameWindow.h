#pragma once

#include <memory>
#include <string>

#include "engine/render/Bitmap.h"

namespace Engine {
class Runtime;
class SdlInput;
class SdlWindow;
namespace Render {
class GlRenderer;
class Renderer;
}  // namespace Render
}  // namespace Engine

namespace BrixelFight {

class DrawGate;

// Where the game is shown: an SDL window with its OpenGL context, the GL backend
// that draws each frame at the platform's screen resolution (which the quality
// level may lower) into its offscreen target and presents it scaled into the
// window, and the window's events as the runtime's input.
class GameWindow {
public:
    struct Setup {
        // In window coordinates (points).
        int width = 540;
        int height = 960;
        bool fullscreen = false;
        // Not shown, and without a display an offscreen context instead: for
        // pictures of frames.
        bool hidden = false;
    };

    // Empty, with `error` saying why (no display, no OpenGL 3.3), when it cannot open.
    static std::unique_ptr<GameWindow> Open(const Setup& setup, std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // What the game's scene is drawn through.
    Engine::Render::Renderer& Renderer();
    // While off, frames are neither drawn nor shown (the simulation goes on): a
    // run after one frame draws only the few before it.
    void SetDrawing(bool drawing);
    // The platform's screen becomes the window's drawable size and dots per inch,
    // again whenever the window changes size; the window's events feed the
    // runtime's input phase, and each drawn frame is shown at the end of its
    // render phase. Once, after the game has installed its own drawing.
    void Attach(Engine::Runtime& runtime);

    // The last drawn frame, RGB rows from the top, at the frame's own size.
    Engine::Render::Bitmap ReadPixels() const;
    const std::string& GlRendererName() const;
    Engine::SdlInput& Input() { return *_input; }
    Engine::SdlWindow& Window() { return *_window; }

private:
    GameWindow() = default;
    void ApplyScreen();
    void Show();

    std::unique_ptr<Engine::SdlWindow> _window;
    std::unique_ptr<Engine::Render::GlRenderer> _renderer;
    std::unique_ptr<DrawGate> _gate;
    std::unique_ptr<Engine::SdlInput> _input;
    int _vSyncCount = -1;
};

}  // namespace BrixelFight
