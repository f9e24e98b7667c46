#pragma once

#include <cstdint>

#include <glm/mat4x4.hpp>

namespace Engine::Render {

// The winding (GL_CCW or GL_CW) that faces outward once `world` has placed a
// mesh built counter-clockwise: a mirroring transform turns it over.
uint32_t FrontFaceOf(const glm::mat4& world);

}  // namespace Engine::Render
