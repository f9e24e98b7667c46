#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/render/FrameStats.h"
#include "engine/render/Renderer.h"
#include "engine/render/Bitmap.h"

namespace Engine::Render {

// The window backend: draws each frame with OpenGL 3.3 core into an offscreen
// target of the frame's size (the game's screen resolution, which the quality
// level may lower), then Present scales it into the window. Needs a current
// context (SdlWindow) for its whole life.
class GlRenderer : public Renderer {
public:
    // Empty, with `error` saying why, when a shader or the font fails; a sprite
    // recipe that fails is logged and left out (its rectangles draw plain).
    static std::unique_ptr<GlRenderer> Create(std::string& error);
    ~GlRenderer() override;

    uint32_t AddMesh(const Mesh& mesh) override;
    void BeginFrame(glm::ivec2 screenSize) override;
    void Submit(const RenderFrame& frame) override;
    void EndFrame() override;

    // Draws the last ended frame into the window's framebuffer (drawable pixels),
    // fitted whole and centred (PresentRect), black bars around it.
    void Present(glm::ivec2 drawableSize);
    // The last ended frame as RGB, rows from the top; empty before the first.
    Bitmap ReadPixels() const;
    const FrameStats& LastFrame() const;

private:
    GlRenderer();
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace Engine::Render
