#pragma once

#include <glm/vec3.hpp>

#include "engine/render/RenderFrame.h"

namespace Engine::Render {

// The unit vector from a surface toward the sun; straight overhead when the
// sky's direction is zero or not a number, rather than NaNs in every shader.
glm::vec3 TowardSun(const RenderFrame::Sky& sky);

}  // namespace Engine::Render
