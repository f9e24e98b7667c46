/*
 * Turns the frame's list of shadows into one batch of flat quads and draws them in a single call.
 * Draw rebuilds the vertex list each time, AddDisc appends four corners for each shadow it keeps,
 * and the fragment shader rounds the square into a disc. Of the blending and depth state, this
 * code touches only the polygon offset.
 */
#include "engine/backends/gl/GlShadowPass.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include <glm/gtc/type_ptr.hpp>

#include "engine/backends/gl/GlApi.h"

namespace Engine::Render {
namespace {

constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_local;
layout(location = 2) in float a_strength;
uniform mat4 u_viewProjection;
out vec2 v_local;
out float v_strength;
void main() {
    v_local = a_local;
    v_strength = a_strength;
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

// Darkest at the centre, fading to nothing at the rim without a visible edge.
constexpr const char* kShadowFragment = R"(
in vec2 v_local;
in float v_strength;
out vec4 o_color;
void main() {
    float falloff = max(1.0 - dot(v_local, v_local), 0.0);
    o_color = vec4(0.0, 0.0, 0.0, v_strength * falloff * falloff);
}
)";

// Just above the ground; the polygon offset does the rest at grazing angles.
constexpr float kLift = 0.005f;

}  // namespace

const GlShaderSource GlShadowPass::Shaders{"blob shadow", kShadowVertex, kShadowFragment};

std::unique_ptr<GlShadowPass> GlShadowPass::Create(std::string& error) {
    auto program = GlProgram::Build(Shaders, error);
    if (!program) {
        return nullptr;
    }
    return std::unique_ptr<GlShadowPass>{new GlShadowPass{std::move(*program)}};
}

// The attribute numbers 0, 1 and 2 and their float counts must match the layout locations in the
// vertex shader.
GlShadowPass::GlShadowPass(GlProgram program)
    : _program(std::move(program)),
      _quads(sizeof(Vertex), {{0, 3, offsetof(Vertex, position)},
                              {1, 2, offsetof(Vertex, local)},
                              {2, 1, offsetof(Vertex, strength)}}) {}

void GlShadowPass::AddDisc(const glm::vec3& centre, float radius, float strength) {
    // The corner doubles as the shader's local coordinate: its squared length is 1 at the rim and
    // 2 at a corner, which clamps to clear. Halfway out it is 0.25, so a strength of 0.5 gives 0.5
    // * 0.75 * 0.75, about 0.28.
    for (const glm::vec2 corner :
         {glm::vec2{-1, -1}, glm::vec2{1, -1}, glm::vec2{1, 1}, glm::vec2{-1, 1}}) {
        const glm::vec3 p = centre + glm::vec3{corner.x, 0.0f, corner.y} * radius;
        _vertices.push_back({{p.x, p.y, p.z}, {corner.x, corner.y}, strength});
    }
}

void GlShadowPass::Draw(const RenderFrame& frame) {
    _vertices.clear();
    for (const auto& shadow : frame.shadows) {
        const float strength = std::clamp(shadow.strength, 0.0f, 1.0f);
        // Written as a negated test so that a NaN radius is skipped too.
        if (!(shadow.radius > 0.0f) || strength <= 0.0f) {
            continue;
        }
        AddDisc(shadow.position + glm::vec3{0.0f, kLift, 0.0f}, shadow.radius, strength);
    }
    if (_vertices.empty()) {
        return;
    }
    _program.Use();
    const glm::mat4 viewProjection = frame.camera.projection * frame.camera.view;
    glUniformMatrix4fv(_program.Uniform("u_viewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    glEnable(GL_POLYGON_OFFSET_FILL);
    // The first factor grows with the slope, so a floor seen edge-on gets a larger pull than one
    // seen from above.
    glPolygonOffset(-1.0f, -2.0f);
    // Four vertices make a quad: three kept shadows give 12 vertices and 3 quads.
    _quads.Draw(_vertices.data(), _vertices.size() / 4);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

}  // namespace Engine::Render
