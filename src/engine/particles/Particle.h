#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Engine {

// One live particle, in its system's simulation space, as the renderer reads it.
struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    // The colour and size now: the start values through the over-lifetime modules.
    glm::vec4 color{1.0f};
    float size = 1.0f;
    glm::vec4 startColor{1.0f};
    float startSize = 1.0f;
    // Radians about the line of sight, and how fast that turns, radians a second.
    float rotation = 0.0f;
    float angularVelocity = 0.0f;
    float age = 0.0f;
    float lifetime = 1.0f;
};

}  // namespace Engine
