/*
 * Picks the front-face winding from the sign of the transform's 3x3 determinant; zero counts as
 * unmirrored.
 */
#include "engine/backends/gl/GlWinding.h"

#include <glm/matrix.hpp>

#include "engine/backends/gl/GlApi.h"

namespace Engine::Render {

uint32_t FrontFaceOf(const glm::mat4& world) {
    return glm::determinant(glm::mat3{world}) < 0.0f ? GL_CW : GL_CCW;
}

}  // namespace Engine::Render
