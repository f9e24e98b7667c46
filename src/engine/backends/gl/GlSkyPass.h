#pragma once

#include <memory>
#include <string>

#include "engine/render/FrameCamera.h"
#include "engine/render/RenderFrame.h"
#include "engine/backends/gl/GlProgram.h"

namespace Engine::Render {

// The sky: a gradient by the elevation of each pixel's view ray, bottom to
// horizon to top, with a soft glow around the sun. Drawn at the far plane
// after the opaque meshes, so only the pixels they left open pay for it.
class GlSkyPass {
public:
    // What its program is built from.
    static const GlShaderSource Shaders;

    static std::unique_ptr<GlSkyPass> Create(std::string& error);
    GlSkyPass(const GlSkyPass&) = delete;
    GlSkyPass& operator=(const GlSkyPass&) = delete;
    ~GlSkyPass();

    void Draw(const RenderFrame::Sky& sky, const FrameCamera& camera) const;

private:
    explicit GlSkyPass(GlProgram program);

    GlProgram _program;
    uint32_t _vertexArray = 0;
};

}  // namespace Engine::Render
