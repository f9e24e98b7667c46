/*
 * Colours the background from the direction of each pixel's view ray. Draw inverts the camera's
 * matrices, the vertex shader makes its corners from the vertex number alone and unprojects them
 * into rays, and the fragment shader blends the gradient and adds the sun. Draw relies on the
 * depth the meshes left behind, and it hands back depth writes on and the comparison at GL_LESS.
 */
#include "engine/backends/gl/GlSkyPass.h"

#include "engine/backends/gl/GlApi.h"
#include "engine/backends/gl/SkyLight.h"

#include <utility>

#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

namespace Engine::Render {
namespace {

// One triangle over the whole screen, at the far plane.
constexpr const char* kSkyVertex = R"(
uniform mat4 u_inverseViewProjection;
out vec3 v_ray;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 nearPoint = u_inverseViewProjection * vec4(corner, -1.0, 1.0);
    vec4 farPoint = u_inverseViewProjection * vec4(corner, 1.0, 1.0);
    v_ray = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_bottom;
uniform vec3 u_toSun;
uniform vec3 u_sunColor;
in vec3 v_ray;
out vec4 o_color;
void main() {
    vec3 ray = normalize(v_ray);
    float elevation = ray.y;
    // Above the horizon the colour reaches the top quickly; below, the ground
    // colour takes over within a few degrees.
    vec3 color = elevation >= 0.0
        ? mix(u_horizon, u_top, pow(clamp(elevation, 0.0, 1.0), 0.6))
        : mix(u_horizon, u_bottom, smoothstep(0.0, 0.25, -elevation));
    float toward = max(dot(ray, u_toSun), 0.0);
    float glow = 0.35 * pow(toward, 12.0) + 0.6 * pow(toward, 400.0);
    color += u_sunColor * glow * step(-0.02, elevation);
    o_color = vec4(color, 1.0);
}
)";

}  // namespace

const GlShaderSource GlSkyPass::Shaders{"sky", kSkyVertex, kSkyFragment};

std::unique_ptr<GlSkyPass> GlSkyPass::Create(std::string& error) {
    auto program = GlProgram::Build(Shaders, error);
    if (!program) {
        return nullptr;
    }
    return std::unique_ptr<GlSkyPass>{new GlSkyPass{std::move(*program)}};
}

GlSkyPass::GlSkyPass(GlProgram program) : _program(std::move(program)) {
    // Core profile draws need a vertex array bound, even one with no attributes.
    glGenVertexArrays(1, &_vertexArray);
}

GlSkyPass::~GlSkyPass() {
    glDeleteVertexArrays(1, &_vertexArray);
}

void GlSkyPass::Draw(const RenderFrame::Sky& sky, const FrameCamera& camera) const {
    // The view's translation needs no removing: a ray is the difference of two unprojected points,
    // so the camera's position cancels out.
    const glm::mat4 inverse = glm::inverse(camera.projection * camera.view);
    _program.Use();
    glUniformMatrix4fv(_program.Uniform("u_inverseViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(inverse));
    glUniform3fv(_program.Uniform("u_top"), 1, glm::value_ptr(glm::vec3{sky.topColor}));
    glUniform3fv(_program.Uniform("u_horizon"), 1, glm::value_ptr(glm::vec3{sky.horizonColor}));
    glUniform3fv(_program.Uniform("u_bottom"), 1, glm::value_ptr(glm::vec3{sky.bottomColor}));
    glUniform3fv(_program.Uniform("u_toSun"), 1, glm::value_ptr(TowardSun(sky)));
    glUniform3fv(_program.Uniform("u_sunColor"), 1, glm::value_ptr(glm::vec3{sky.sunColor}));
    // The triangle's depth is exactly 1.0, the same as a depth buffer cleared to the far plane, so
    // GL_LESS would reject it there.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(_vertexArray);
    // Vertices 0, 1 and 2 land on (-1, -1), (3, -1) and (-1, 3), which covers the whole -1..1
    // square.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // glClear obeys the depth mask, so leaving it off would make a later depth clear do nothing.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

}  // namespace Engine::Render
