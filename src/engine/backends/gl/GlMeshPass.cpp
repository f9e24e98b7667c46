#include "engine/backends/gl/GlMeshPass.h"

#include <algorithm>
#include <utility>

#include "engine/backends/gl/GlApi.h"
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "engine/backends/gl/SkyLight.h"

namespace Engine::Render {
namespace {

constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_viewProjection;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
out vec3 v_world;
out vec3 v_normal;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = u_normalMatrix * a_normal;
    gl_Position = u_viewProjection * world;
}
)";

constexpr const char* kMeshFragment = R"(
uniform vec4 u_color;
uniform vec3 u_cameraPosition;
uniform vec3 u_toSun;
uniform vec3 u_sunColor;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform vec3 u_fogColor;
uniform float u_fogDensity;
in vec3 v_world;
in vec3 v_normal;
out vec4 o_color;
void main() {
    vec3 n = normalize(v_normal);
    vec3 toCamera = u_cameraPosition - v_world;
    float distance = length(toCamera);
    vec3 v = toCamera / max(distance, 1e-5);
    vec3 ambient = mix(u_ambientGround, u_ambientSky, 0.5 * (1.0 + n.y));
    float halfLambert = 0.5 * dot(n, u_toSun) + 0.5;
    float diffuse = halfLambert * halfLambert;
    float rim = pow(1.0 - max(dot(n, v), 0.0), 4.0);
    vec3 lit = u_color.rgb * (0.55 * ambient + 0.7 * diffuse * u_sunColor) + 0.3 * rim * u_ambientSky;
    float fog = 1.0 - exp(-distance * u_fogDensity);
    o_color = vec4(mix(lit, u_fogColor, fog), 1.0);
}
)";

void SetVec3(const GlProgram& program, const char* name, const glm::vec3& value) {
    glUniform3fv(program.Uniform(name), 1, glm::value_ptr(value));
}

}  // namespace

const GlShaderSource GlMeshPass::Shaders{"lit mesh", kMeshVertex, kMeshFragment};

std::unique_ptr<GlMeshPass> GlMeshPass::Create(std::string& error) {
    auto program = GlProgram::Build(Shaders, error);
    if (!program) {
        return nullptr;
    }
    return std::unique_ptr<GlMeshPass>{new GlMeshPass{std::move(*program)}};
}

GlMeshPass::GlMeshPass(GlProgram program)
    : _program(std::move(program)),
      _model(_program.Uniform("u_model")),
      _normalMatrix(_program.Uniform("u_normalMatrix")),
      _color(_program.Uniform("u_color")) {}

void GlMeshPass::Draw(const RenderFrame& frame, const GlMeshStore& meshes, FrameStats& stats) {
    _queue.clear();
    const glm::mat4& view = frame.camera.view;
    for (const auto& draw : frame.meshes) {
        const GlMeshStore::Entry* mesh = meshes.Find(draw.mesh);
        if (mesh == nullptr) {
            ++stats.skippedDraws;
            continue;
        }
        ++stats.drawCalls;
        stats.triangles += mesh->indexCount / 3;
        // Eye space looks along -Z: the larger z, the nearer.
        const float depth = -(view * draw.world[3]).z;
        _queue.push_back({&draw, mesh, depth});
    }
    if (_queue.empty()) {
        return;
    }
    std::stable_sort(_queue.begin(), _queue.end(),
                     [](const Queued& a, const Queued& b) { return a.depth < b.depth; });

    const RenderFrame::Sky& sky = frame.sky;
    _program.Use();
    const glm::mat4 viewProjection = frame.camera.projection * view;
    glUniformMatrix4fv(_program.Uniform("u_viewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    SetVec3(_program, "u_cameraPosition", glm::vec3{glm::inverse(view)[3]});
    SetVec3(_program, "u_toSun", TowardSun(sky));
    SetVec3(_program, "u_sunColor", sky.sunColor);
    SetVec3(_program, "u_ambientSky", sky.ambientSkyColor);
    SetVec3(_program, "u_ambientGround", sky.ambientGroundColor);
    SetVec3(_program, "u_fogColor", sky.fogColor);
    glUniform1f(_program.Uniform("u_fogDensity"), std::max(sky.fogDensity, 0.0f));

    // Back faces are culled, as closed shapes never show them; a mirroring
    // transform turns the winding over, so the front face follows its sign.
    glEnable(GL_CULL_FACE);
    uint32_t bound = 0;
    for (const Queued& item : _queue) {
        const glm::mat3 linear{item.draw->world};
        glFrontFace(glm::determinant(linear) < 0.0f ? GL_CW : GL_CCW);
        const glm::mat3 normalMatrix = glm::inverseTranspose(linear);
        glUniformMatrix4fv(_model, 1, GL_FALSE, glm::value_ptr(item.draw->world));
        glUniformMatrix3fv(_normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform4fv(_color, 1, glm::value_ptr(item.draw->color));
        if (item.mesh->vertexArray != bound) {
            bound = item.mesh->vertexArray;
            glBindVertexArray(bound);
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.mesh->indexCount), GL_UNSIGNED_INT,
                       nullptr);
    }
    glBindVertexArray(0);
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
}

}  // namespace Engine::Render
