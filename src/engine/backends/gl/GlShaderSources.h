#pragma once

#include <array>

#include "engine/backends/gl/GlProgram.h"

namespace Engine::Render {

// The sources of every program the renderer builds.
std::array<const GlShaderSource*, 6> EveryGlShaderSource();

}  // namespace Engine::Render
