/*
 * Draws the opaque meshes of one frame with a single lit program. Draw looks up each submitted
 * mesh in the store, queues the ones it finds with their distance along the view, sorts them near
 * to far, sets the uniforms the whole frame shares and then loops over the queue with the per-mesh
 * ones. The shadow map has to be filled for the same frame beforehand, as its matrix and texture
 * are read here. The caller sets the render target and depth state; face culling is switched on
 * and off again inside Draw.
 */
#include "engine/backends/gl/GlMeshPass.h"

#include <algorithm>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/backends/gl/GlApi.h"
#include "engine/backends/gl/GlWinding.h"
#include "engine/backends/gl/SkyLight.h"

namespace Engine::Render {
namespace {

// Neither stage has a #version line, because GlProgram puts the dialect's prelude in front.
// Locations 0 and 1 must match the attributes GlMeshStore::Add sets up. The normal is left
// unnormalised here, since interpolation would shorten it anyway and the fragment stage normalises
// it.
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

// Hemisphere ambient; the sun as the key light, wrapped (half-Lambert) and
// shadowed by the casters in the shadow map, a few filtered taps for a soft
// edge; a cool fill from the opposite side so the shaded side still has form;
// a rim at grazing angles, brighter on the side the sun reaches; fog.
constexpr const char* kMeshFragment = R"(
uniform vec4 u_color;
uniform vec3 u_cameraPosition;
uniform vec3 u_toSun;
uniform vec3 u_toFill;
uniform vec3 u_sunColor;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform vec3 u_fogColor;
uniform float u_fogDensity;
uniform highp sampler2DShadow u_shadowMap;
uniform bool u_hasShadowMap;
uniform mat4 u_worldToShadow;
uniform vec2 u_shadowExtent;
uniform vec2 u_shadowTexel;
uniform float u_shadowNormalOffset;
in vec3 v_world;
in vec3 v_normal;
out vec4 o_color;

// The share of the sunlight that reaches this point, 0..1.
float SunReaches(vec3 n) {
    if (!u_hasShadowMap) {
        return 1.0;
    }
    // Moved off the surface a little, so it does not shadow itself.
    vec3 p = (u_worldToShadow * vec4(v_world + n * u_shadowNormalOffset, 1.0)).xyz;
    if (any(lessThan(p.xy, vec2(0.0))) || any(greaterThan(p.xy, u_shadowExtent))) {
        return 1.0;
    }
    // Past the farthest caster is behind all of them.
    p.z = min(p.z, 1.0);
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            lit += textureLod(u_shadowMap, vec3(p.xy + vec2(x, y) * u_shadowTexel, p.z), 0.0);
        }
    }
    return lit / 9.0;
}

void main() {
    vec3 n = normalize(v_normal);
    vec3 toCamera = u_cameraPosition - v_world;
    float distance = length(toCamera);
    vec3 v = toCamera / max(distance, 1e-5);
    vec3 ambient = mix(u_ambientGround, u_ambientSky, 0.5 * (1.0 + n.y));
    float facing = dot(n, u_toSun);
    float halfLambert = 0.5 * facing + 0.5;
    // Only a side that faces the sun can lose it to a caster; the wrap already
    // darkens the side turned away, which would otherwise shadow itself.
    float reaches = mix(1.0, SunReaches(n), smoothstep(-0.05, 0.3, facing));
    float key = halfLambert * halfLambert * mix(0.25, 1.0, reaches);
    float fill = max(dot(n, u_toFill), 0.0);
    float rim = pow(1.0 - max(dot(n, v), 0.0), 4.0);
    vec3 rimColor = mix(u_ambientSky, u_sunColor, reaches * max(facing, 0.0));
    vec3 lit = u_color.rgb * (0.42 * ambient + 0.8 * key * u_sunColor + 0.3 * fill * u_ambientSky)
        + 0.3 * rim * rimColor;
    float fog = 1.0 - exp(-distance * u_fogDensity);
    o_color = vec4(mix(lit, u_fogColor, fog), 1.0);
}
)";

// The shadow map's unit, clear of the two the screen UI binds.
constexpr uint32_t kShadowMapUnit = 2;

// glUniform calls write to the program in use, so `program` must be current. The name is looked up
// on each call, which is fine for values set once per Draw.
void SetVec3(const GlProgram& program, const char* name, const glm::vec3& value) {
    glUniform3fv(program.Uniform(name), 1, glm::value_ptr(value));
}

}  // namespace

// Holds views into the two literals above, which live as long as the process.
const GlShaderSource GlMeshPass::Shaders{"lit mesh", kMeshVertex, kMeshFragment};

// Null when the program does not build; `error` then carries the text from GlProgram::Build.
std::unique_ptr<GlMeshPass> GlMeshPass::Create(std::string& error) {
    auto program = GlProgram::Build(Shaders, error);
    if (!program) {
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<GlMeshPass>{new GlMeshPass{std::move(*program)}};
}

// `_program` is declared before the locations and so is moved in first; the lookups go to the
// member, not the emptied parameter. These three are kept because they are set for each mesh,
// while the others are looked up once per Draw.
GlMeshPass::GlMeshPass(GlProgram program)
    : _program(std::move(program)),
      _model(_program.Uniform("u_model")),
      _normalMatrix(_program.Uniform("u_normalMatrix")),
      _color(_program.Uniform("u_color")) {}

// Expects the target bound and the depth test on. The order of drawing affects cost, not
// visibility, which the depth test decides.
void GlMeshPass::Draw(const RenderFrame& frame, const GlMeshStore& meshes,
                      const GlShadowMap& shadowMap, FrameStats& stats) {
    // Cleared rather than rebuilt, so its storage is reused from frame to frame. Its pointers
    // reach into `frame` and `meshes` and mean nothing after this call.
    _queue.clear();
    const glm::mat4& view = frame.camera.view;
    for (const auto& draw : frame.meshes) {
        const GlMeshStore::Entry* mesh = meshes.Find(draw.mesh);
        // An id the store never gave, 0 included, is counted and passed over; the rest of the
        // frame still draws.
        if (mesh == nullptr) {
            ++stats.skippedDraws;
            continue;
        }
        ++stats.drawCalls;
        // Exact division, as the store refuses index counts that are not multiples of 3: 36
        // indices count as 12 triangles.
        stats.triangles += mesh->indexCount / 3;
        // Eye space looks along -Z: the larger z, the nearer.
        const float depth = -(view * draw.world[3]).z;
        // Measured at the mesh's origin, the translation column of its matrix. An eye-space z of
        // -5 gives depth 5; an origin behind the camera gives a negative depth and sorts first.
        _queue.push_back({&draw, mesh, depth});
    }
    // Leaves before any GL state is touched.
    if (_queue.empty()) {
        return;
    }
    // Stable, so meshes at equal depth keep their submitted order and do not swap from frame to
    // frame.
    std::stable_sort(_queue.begin(), _queue.end(),
                     [](const Queued& a, const Queued& b) { return a.depth < b.depth; });

    const RenderFrame::Sky& sky = frame.sky;
    // Must come before the uniforms below, which go to the current program.
    _program.Use();
    const glm::mat4 viewProjection = frame.camera.projection * view;
    glUniformMatrix4fv(_program.Uniform("u_viewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    // The view matrix takes world to eye space, so the last column of its inverse is the camera's
    // position in the world.
    SetVec3(_program, "u_cameraPosition", glm::vec3{glm::inverse(view)[3]});
    const glm::vec3 toSun = TowardSun(sky);
    SetVec3(_program, "u_toSun", toSun);
    // From the side across from the sun, a little above the horizon.
    SetVec3(_program, "u_toFill", glm::normalize(glm::vec3{-toSun.x, 0.35f, -toSun.z}));
    SetVec3(_program, "u_sunColor", sky.sunColor);
    SetVec3(_program, "u_ambientSky", sky.ambientSkyColor);
    SetVec3(_program, "u_ambientGround", sky.ambientGroundColor);
    SetVec3(_program, "u_fogColor", sky.fogColor);
    // A negative density would make the shader's 1 - exp(-distance * density) negative and push
    // the mix away from the fog colour. A density of 0.01 at distance 100 gives about 0.63 fog.
    glUniform1f(_program.Uniform("u_fogDensity"), std::max(sky.fogDensity, 0.0f));
    shadowMap.Bind(kShadowMapUnit);
    // A sampler uniform holds the number of the texture unit, not the texture's name.
    glUniform1i(_program.Uniform("u_shadowMap"), static_cast<GLint>(kShadowMapUnit));
    // With no casters the shader returns full sunlight before it samples the map.
    glUniform1i(_program.Uniform("u_hasShadowMap"), shadowMap.HasCasters() ? 1 : 0);
    glUniformMatrix4fv(_program.Uniform("u_worldToShadow"), 1, GL_FALSE,
                       glm::value_ptr(shadowMap.WorldToMap()));
    glUniform2fv(_program.Uniform("u_shadowExtent"), 1, glm::value_ptr(shadowMap.Extent()));
    glUniform2fv(_program.Uniform("u_shadowTexel"), 1, glm::value_ptr(shadowMap.TexelStep()));
    // A texel and a half off the surface clears the depth's own steps.
    glUniform1f(_program.Uniform("u_shadowNormalOffset"), 1.5f * shadowMap.TexelWorld());

    // Back faces are culled, as closed shapes never show them.
    glEnable(GL_CULL_FACE);
    // GL never generates the name 0 for a vertex array, so the first item is sure to bind its own.
    uint32_t bound = 0;
    for (const Queued& item : _queue) {
        // Set for each draw, because a transform that mirrors turns the triangles' winding round
        // and culling would then remove the wrong side.
        glFrontFace(FrontFaceOf(item.draw->world));
        // Keeps normals perpendicular under uneven scale: with a scale of (2, 1, 1) the normal (1,
        // 1, 0) becomes (0.5, 1, 0), where the plain matrix would give (2, 1, 0).
        const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3{item.draw->world});
        glUniformMatrix4fv(_model, 1, GL_FALSE, glm::value_ptr(item.draw->world));
        glUniformMatrix3fv(_normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform4fv(_color, 1, glm::value_ptr(item.draw->color));
        if (item.mesh->vertexArray != bound) {
            bound = item.mesh->vertexArray;
            glBindVertexArray(bound);
        }
        // The null pointer is a byte offset of 0 into the index buffer that the vertex array
        // remembers.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.mesh->indexCount), GL_UNSIGNED_INT,
                       nullptr);
    }
    // Puts back GL's defaults, so that later passes are not culled and cannot alter the last
    // mesh's vertex array by accident.
    glBindVertexArray(0);
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
}

}  // namespace Engine::Render
