/*
 * Reverses the sky's sun direction and scales it to unit length.
 */
#include "engine/backends/gl/SkyLight.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace Engine::Render {

glm::vec3 TowardSun(const RenderFrame::Sky& sky) {
    const float length = glm::length(sky.sunDirection);
    // Tested before the division, which a near-zero length would spoil.
    if (!std::isfinite(length) || length < 1e-6f) {
        return {0.0f, 1.0f, 0.0f};
    }
    return -sky.sunDirection / length;
}

}  // namespace Engine::Render
