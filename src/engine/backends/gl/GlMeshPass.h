#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/backends/gl/GlMeshStore.h"
#include "engine/backends/gl/GlProgram.h"
#include "engine/backends/gl/GlShadowMap.h"
#include "engine/render/FrameStats.h"
#include "engine/render/RenderFrame.h"

namespace Engine::Render {

// The lit meshes, all through one shader: hemisphere ambient between the sky's
// ground and sky colours, the sun as a key light with half-Lambert diffuse and
// a soft shadow from the shadow map, a cool fill from across, a rim light at
// grazing angles, and fog toward the fog colour. Draws go front to back so
// that the depth test spares the pixels behind.
class GlMeshPass {
public:
    // What its program is built from.
    static const GlShaderSource Shaders;

    static std::unique_ptr<GlMeshPass> Create(std::string& error);

    // Counts each draw into `stats` as drawn (with its triangles) or skipped.
    void Draw(const RenderFrame& frame, const GlMeshStore& meshes, const GlShadowMap& shadowMap,
              FrameStats& stats);

private:
    explicit GlMeshPass(GlProgram program);

    struct Queued {
        const RenderFrame::MeshDraw* draw;
        const GlMeshStore::Entry* mesh;
        float depth;
    };

    GlProgram _program;
    int32_t _model;
    int32_t _normalMatrix;
    int32_t _color;
    std::vector<Queued> _queue;
};

}  // namespace Engine::Render
