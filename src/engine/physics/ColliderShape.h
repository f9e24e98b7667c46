#pragma once

#include <glm/vec3.hpp>

namespace Engine {

enum class CapsuleAxis { X, Y, Z };

// The geometry of one collider in its object's frame, before the object's scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };

    Kind kind = Kind::Box;
    glm::vec3 center{0.0f};
    glm::vec3 halfExtents{0.5f};  // box
    float radius = 0.5f;          // sphere, capsule
    float height = 1.0f;          // capsule: the straight part between the caps' centres
    CapsuleAxis axis = CapsuleAxis::Y;
};

}  // namespace Engine
