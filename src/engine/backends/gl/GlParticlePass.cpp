/*
 * Turns a frame's particles into camera-facing quads on the CPU and draws them in one call. Draw
 * drops those without size, sorts the rest far to near, expands each into four vertices with
 * premultiplied colour and passes them to the quad buffer. Blending is set by the caller and must
 * be source plus destination times one minus source alpha, or the two particle kinds cannot share
 * the draw.
 */
#include "engine/backends/gl/GlParticlePass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include <glm/gtc/type_ptr.hpp>

#include "engine/backends/gl/GlApi.h"

namespace Engine::Render {
namespace {

// The near fade runs from w 0.8 to 2.0: at 1.4 it is (1.4 - 0.8) / 1.2 = 0.5.
constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_local;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_spark;
uniform mat4 u_viewProjection;
out vec2 v_local;
out vec4 v_color;
out float v_spark;
void main() {
    v_local = a_local;
    v_spark = a_spark;
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
    // A flake that drifts up to the lens would fill the screen: it fades out
    // over the last metres (w is its distance along the view). The colour is
    // premultiplied, so all four channels scale.
    v_color = a_color * clamp((gl_Position.w - 0.8) / 1.2, 0.0, 1.0);
}
)";

// `v_local` runs from -1 to 1 across the quad. The spark's rays lie along the axes, where x * y is
// 0; at (0.5, 0.5) the term 1 - 0.25 * 30 is negative and leaves just the core. The strip's edges
// are softened over about a pixel, as measured by fwidth.
constexpr const char* kParticleFragment = R"(
in vec2 v_local;
in vec4 v_color;
in float v_spark;
out vec4 o_color;
void main() {
    float r = length(v_local);
    float shape;
    if (v_spark > 0.5) {
        float fade = max(1.0 - r, 0.0);
        float core = fade * fade * fade;
        float rays = max(1.0 - abs(v_local.x * v_local.y) * 30.0, 0.0) * fade;
        shape = min(core + 0.7 * rays, 1.0);
    } else {
        // A paper strip turned with the quad: alpha particles are confetti.
        vec2 edge = abs(v_local) - vec2(0.9, 0.45);
        float aa = fwidth(v_local.x) + fwidth(v_local.y);
        shape = (1.0 - smoothstep(-aa, 0.0, edge.x)) * (1.0 - smoothstep(-aa, 0.0, edge.y));
    }
    o_color = v_color * shape;
}
)";

}  // namespace

const GlShaderSource GlParticlePass::Shaders{"particle", kParticleVertex, kParticleFragment};

std::unique_ptr<GlParticlePass> GlParticlePass::Create(std::string& error) {
    auto program = GlProgram::Build(Shaders, error);
    if (!program) {
        return nullptr;
    }
    return std::unique_ptr<GlParticlePass>{new GlParticlePass{std::move(*program)}};
}

// Location, component count and byte offset for each input of the vertex stage. The ten floats
// make a 40-byte vertex with offsets 0, 12, 20 and 36; a change to Vertex has to be matched here
// and in the shader.
GlParticlePass::GlParticlePass(GlProgram program)
    : _program(std::move(program)),
      _quads(sizeof(Vertex), {{0, 3, offsetof(Vertex, position)},
                              {1, 2, offsetof(Vertex, local)},
                              {2, 4, offsetof(Vertex, color)},
                              {3, 1, offsetof(Vertex, spark)}}) {}

// Order matters here because blended quads do not write depth: a near one drawn first would be
// covered by those behind it.
void GlParticlePass::Draw(const RenderFrame& frame) {
    const glm::mat4& view = frame.camera.view;
    _queue.clear();
    for (const auto& quad : frame.particles) {
        // Written as a negated test so that a NaN size is dropped along with zero and negative
        // ones.
        if (!(quad.size > 0.0f)) {
            continue;
        }
        // The signed eye-space z, unlike the positive distance GlMeshPass queues, so the same
        // ascending sort gives the opposite order: -10 comes before -2.
        _queue.push_back({&quad, (view * glm::vec4{quad.position, 1.0f}).z});
    }
    if (_queue.empty()) {
        return;
    }
    // Eye space looks along -Z: the most negative z is the farthest, drawn first.
    std::stable_sort(_queue.begin(), _queue.end(),
                     [](const Queued& a, const Queued& b) { return a.depth < b.depth; });
    // glm indexes by column first, so these read the first two rows of the view rotation, which
    // are the camera's right and up axes in world space.
    const glm::vec3 right{view[0][0], view[1][0], view[2][0]};
    const glm::vec3 up{view[0][1], view[1][1], view[2][1]};
    _vertices.clear();
    for (const Queued& item : _queue) {
        const RenderFrame::ParticleQuad& quad = *item.quad;
        // The corners below are at -1 and 1, so half the size gives a quad `size` wide.
        const float half = quad.size * 0.5f;
        const float c = std::cos(quad.rotation);
        const float s = std::sin(quad.rotation);
        // Turns the quad in its own plane: at a quarter turn c is 0 and s is 1, so X points along
        // up and Y along minus right.
        const glm::vec3 axisX = (right * c + up * s) * half;
        const glm::vec3 axisY = (up * c - right * s) * half;
        const glm::vec4 color = glm::clamp(quad.color, 0.0f, 1.0f);
        const bool additive = quad.blend == RenderFrame::Blend::Additive;
        // The colour (1, 0.5, 0) at alpha 0.5 becomes (0.5, 0.25, 0); its alpha stays 0.5 when
        // alpha-blended and becomes 0 when additive, which leaves the background whole.
        const glm::vec4 premultiplied{glm::vec3{color} * color.a, additive ? 0.0f : color.a};
        // Corners go round the quad in order, as the shared index list joins 0, 1, 2 and 0, 2, 3.
        for (const glm::vec2 corner :
             {glm::vec2{-1, -1}, glm::vec2{1, -1}, glm::vec2{1, 1}, glm::vec2{-1, 1}}) {
            const glm::vec3 p = quad.position + axisX * corner.x + axisY * corner.y;
            _vertices.push_back(
                {{p.x, p.y, p.z},
                 {corner.x, corner.y},
                 {premultiplied.r, premultiplied.g, premultiplied.b, premultiplied.a},
                 additive ? 1.0f : 0.0f});
        }
    }
    _program.Use();
    const glm::mat4 viewProjection = frame.camera.projection * view;
    glUniformMatrix4fv(_program.Uniform("u_viewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    _quads.Draw(_vertices.data(), _vertices.size() / 4);
}

}  // namespace Engine::Render
