#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/backends/gl/GlProgram.h"
#include "engine/backends/gl/GlQuadBuffer.h"
#include "engine/render/RenderFrame.h"

namespace Engine::Render {

// Blob shadows: a soft dark disc on the ground under each figure, where it
// meets the ground (its shadow from the sun comes from the shadow map);
// blended over the lit meshes, tested against depth without writing it and
// pulled a little toward the camera so that it does not fight the floor. One
// draw a frame.
class GlShadowPass {
public:
    // What its program is built from.
    static const GlShaderSource Shaders;

    static std::unique_ptr<GlShadowPass> Create(std::string& error);

    void Draw(const RenderFrame& frame);

private:
    struct Vertex {
        float position[3];
        float local[2];
        float strength;
    };

    explicit GlShadowPass(GlProgram program);
    void AddDisc(const glm::vec3& centre, float radius, float strength);

    GlProgram _program;
    GlQuadBuffer _quads;
    std::vector<Vertex> _vertices;
};

}  // namespace Engine::Render
