#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/backends/gl/GlMeshStore.h"
#include "engine/backends/gl/GlProgram.h"
#include "engine/render/RenderFrame.h"

namespace Engine::Render {

// The sun's (the key light's) view of the parts that cast shadows: their depth
// seen along the sunlight, drawn each frame into a square depth texture fitted
// around them, so that its texels land only where a shadow can fall. The lit
// pass compares against it, a few filtered taps apart, for a soft edge that
// follows the casters' silhouette. Texels are kTexelMetres wide while the
// casters fit; a texture of the frame's longer side halved, between 256 and
// 1024 texels, bounds the cost, so a quality level that lowers the resolution
// lowers this too.
class GlShadowMap {
public:
    // What its depth program is built from.
    static const GlShaderSource Shaders;
    static constexpr float kTexelMetres = 0.015f;

    static std::unique_ptr<GlShadowMap> Create(std::string& error);
    GlShadowMap(const GlShadowMap&) = delete;
    GlShadowMap& operator=(const GlShadowMap&) = delete;
    ~GlShadowMap();

    // Draws the depth of the frame's casters, sized for a frame of `frameSize`.
    // Leaves its own framebuffer bound: the caller binds its target afterwards.
    void Draw(const RenderFrame& frame, const GlMeshStore& meshes, glm::ivec2 frameSize);

    // Whether the last Draw had casters; without them nothing is shadowed.
    bool HasCasters() const { return _hasCasters; }
    // World position to map coordinates (xy) and depth (z), both 0..1 where drawn.
    const glm::mat4& WorldToMap() const { return _worldToMap; }
    // The share of the texture the casters were drawn into (from 0, in map coordinates).
    glm::vec2 Extent() const { return _extent; }
    // One texel in map coordinates, and in metres on the light's plane.
    glm::vec2 TexelStep() const { return glm::vec2{1.0f / static_cast<float>(_side)}; }
    float TexelWorld() const { return _texelWorld; }
    void Bind(uint32_t unit) const;

private:
    explicit GlShadowMap(GlProgram program);
    void Resize(int side);
    // Fits the light's view around the casters; false when there are none.
    bool Fit(const RenderFrame& frame, const GlMeshStore& meshes, glm::mat4& lightViewProjection,
             glm::ivec2& viewport);

    // The last fit's casters and their meshes, in the frame's order.
    struct Caster {
        const RenderFrame::MeshDraw* draw;
        const GlMeshStore::Entry* mesh;
    };

    GlProgram _program;
    int32_t _model;
    int32_t _lightViewProjection;
    std::vector<Caster> _casters;
    uint32_t _framebuffer = 0;
    uint32_t _depth = 0;
    int _side = 0;
    bool _hasCasters = false;
    glm::mat4 _worldToMap{1.0f};
    glm::vec2 _extent{0.0f};
    float _texelWorld = kTexelMetres;
};

}  // namespace Engine::Render
