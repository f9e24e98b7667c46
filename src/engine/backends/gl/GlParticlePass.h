#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderFrame.h"
#include "engine/backends/gl/GlProgram.h"
#include "engine/backends/gl/GlQuadBuffer.h"

namespace Engine::Render {

// Particles as camera-facing quads, far to near in one draw: alpha-blended ones
// as soft round flakes, additive ones as sparks (a hot core and four rays).
// Both blend modes share one premultiplied blend: an additive quad is one
// whose alpha is zero, so it adds its colour and hides nothing behind it.
class GlParticlePass {
public:
    // What its program is built from.
    static const GlShaderSource Shaders;

    static std::unique_ptr<GlParticlePass> Create(std::string& error);

    void Draw(const RenderFrame& frame);

private:
    struct Vertex {
        float position[3];
        float local[2];
        float color[4];
        float spark;
    };
    struct Queued {
        const RenderFrame::ParticleQuad* quad;
        float depth;
    };

    explicit GlParticlePass(GlProgram program);

    GlProgram _program;
    GlQuadBuffer _quads;
    std::vector<Queued> _queue;
    std::vector<Vertex> _vertices;
};

}  // namespace Engine::Render
