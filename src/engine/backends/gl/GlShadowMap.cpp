#include "engine/backends/gl/GlShadowMap.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "engine/backends/gl/GlApi.h"
#include "engine/backends/gl/GlWinding.h"
#include "engine/backends/gl/SkyLight.h"

namespace Engine::Render {
namespace {

constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_lightViewProjection;
uniform mat4 u_model;
void main() {
    gl_Position = u_lightViewProjection * u_model * vec4(a_position, 1.0);
}
)";

// Depth only: nothing to write but what the rasteriser already does.
constexpr const char* kDepthFragment = R"(
void main() {
}
)";

constexpr int kSmallestMapSide = 256;
constexpr int kLargestMapSide = 1024;
// Empty texels kept around the casters, so the lit pass's outer taps read "lit".
constexpr int kMapBorderTexels = 3;
// Metres of room before and behind the casters along the light.
constexpr float kMapDepthRoom = 0.5f;
// Casters further apart than this are not fitted (a part flung far away).
constexpr float kWidestMapFit = 40.0f;

int MapSideFor(glm::ivec2 frameSize) {
    const auto longer = static_cast<unsigned>(std::max({frameSize.x, frameSize.y, 1}));
    return std::clamp(static_cast<int>(std::bit_ceil(longer) / 2), kSmallestMapSide,
                      kLargestMapSide);
}

// The sun's rotation alone: the casters' bounds are fitted in its space.
glm::mat4 SunView(const RenderFrame::Sky& sky) {
    const glm::vec3 along = -TowardSun(sky);
    const glm::vec3 up =
        std::abs(along.y) > 0.99f ? glm::vec3{0.0f, 0.0f, 1.0f} : glm::vec3{0.0f, 1.0f, 0.0f};
    return glm::lookAt(glm::vec3{0.0f}, along, up);
}

}  // namespace

const GlShaderSource GlShadowMap::Shaders{"shadow depth", kDepthVertex, kDepthFragment};

std::unique_ptr<GlShadowMap> GlShadowMap::Create(std::string& error) {
    auto program = GlProgram::Build(Shaders, error);
    if (!program) {
        return nullptr;
    }
    std::unique_ptr<GlShadowMap> map{new GlShadowMap{std::move(*program)}};
    map->Resize(kSmallestMapSide);
    return map;
}

GlShadowMap::GlShadowMap(GlProgram program)
    : _program(std::move(program)),
      _model(_program.Uniform("u_model")),
      _lightViewProjection(_program.Uniform("u_lightViewProjection")) {}

GlShadowMap::~GlShadowMap() {
    glDeleteFramebuffers(1, &_framebuffer);
    glDeleteTextures(1, &_depth);
}

void GlShadowMap::Resize(int side) {
    if (side == _side) {
        return;
    }
    glDeleteFramebuffers(1, &_framebuffer);
    glDeleteTextures(1, &_depth);
    _side = side;
    glGenTextures(1, &_depth);
    glBindTexture(GL_TEXTURE_2D, _depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, side, side, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Compared, not read: each tap gives the lit share of its four texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _depth, 0);
    // No colour: desktop GL calls a framebuffer that draws into a missing one incomplete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
}

bool GlShadowMap::Fit(const RenderFrame& frame, const GlMeshStore& meshes,
                      glm::mat4& lightViewProjection, glm::ivec2& viewport) {
    const glm::mat4 view = SunView(frame.sky);
    glm::vec3 low{std::numeric_limits<float>::max()};
    glm::vec3 high{std::numeric_limits<float>::lowest()};
    _casters.clear();
    for (const auto& draw : frame.meshes) {
        const GlMeshStore::Entry* mesh = draw.castsShadow ? meshes.Find(draw.mesh) : nullptr;
        if (mesh == nullptr) {
            continue;
        }
        const glm::mat4 toLight = view * draw.world;
        glm::vec3 partLow{std::numeric_limits<float>::max()};
        glm::vec3 partHigh{std::numeric_limits<float>::lowest()};
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local{(corner & 1) ? mesh->boundsMax.x : mesh->boundsMin.x,
                                  (corner & 2) ? mesh->boundsMax.y : mesh->boundsMin.y,
                                  (corner & 4) ? mesh->boundsMax.z : mesh->boundsMin.z};
            const glm::vec3 p{toLight * glm::vec4{local, 1.0f}};
            partLow = glm::min(partLow, p);
            partHigh = glm::max(partHigh, p);
        }
        // A part placed by a broken transform casts nothing, rather than
        // spoiling the fit for every other.
        const glm::vec3 span = partHigh - partLow;
        if (!std::isfinite(span.x + span.y + span.z)) {
            continue;
        }
        _casters.push_back({&draw, mesh});
        low = glm::min(low, partLow);
        high = glm::max(high, partHigh);
    }
    const glm::vec3 size = high - low;
    if (_casters.empty() || size.x > kWidestMapFit || size.y > kWidestMapFit) {
        return false;
    }
    // The wanted texel while the casters fit; coarser when they would not.
    const float room = static_cast<float>(_side - 2 * kMapBorderTexels - 2);
    _texelWorld = std::max({kTexelMetres, size.x / room, size.y / room});
    // Edges on a grid of whole texels, so that a still caster's shadow does not
    // shimmer as the others move the fit.
    const glm::vec2 first =
        glm::floor(glm::vec2{low} / _texelWorld) - static_cast<float>(kMapBorderTexels);
    const glm::vec2 last =
        glm::ceil(glm::vec2{high} / _texelWorld) + static_cast<float>(kMapBorderTexels);
    viewport = glm::ivec2{last - first};
    const glm::vec2 min = first * _texelWorld;
    const glm::vec2 max = last * _texelWorld;
    // The view looks along -Z: the nearest caster has the largest z.
    lightViewProjection =
        glm::ortho(min.x, max.x, min.y, max.y, -high.z - kMapDepthRoom, -low.z + kMapDepthRoom) *
        view;
    return true;
}

void GlShadowMap::Draw(const RenderFrame& frame, const GlMeshStore& meshes, glm::ivec2 frameSize) {
    Resize(MapSideFor(frameSize));
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glViewport(0, 0, _side, _side);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glm::mat4 lightViewProjection{1.0f};
    glm::ivec2 viewport{0};
    _hasCasters = Fit(frame, meshes, lightViewProjection, viewport);
    if (!_hasCasters) {
        return;
    }
    glViewport(0, 0, viewport.x, viewport.y);
    _extent = glm::vec2{viewport} / static_cast<float>(_side);
    // Clip space to the drawn corner of the texture.
    _worldToMap = glm::scale(glm::mat4{1.0f}, {_extent.x, _extent.y, 1.0f}) *
                  glm::translate(glm::mat4{1.0f}, glm::vec3{0.5f}) *
                  glm::scale(glm::mat4{1.0f}, glm::vec3{0.5f}) * lightViewProjection;

    _program.Use();
    glUniformMatrix4fv(_lightViewProjection, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    // The far sides are stored, so that a lit face is well in front of what it
    // is compared with; the offset keeps grazing faces off their own depth.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    for (const auto& [draw, mesh] : _casters) {
        glFrontFace(FrontFaceOf(draw->world));
        glUniformMatrix4fv(_model, 1, GL_FALSE, glm::value_ptr(draw->world));
        glBindVertexArray(mesh->vertexArray);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh->indexCount), GL_UNSIGNED_INT,
                       nullptr);
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
}

void GlShadowMap::Bind(uint32_t unit) const {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, _depth);
}

}  // namespace Engine::Render
