#pragma once

#include <glm/vec3.hpp>

namespace Engine {

class Collider;

// The physics world of the running Runtime: stepped in the fixed-step phase
// (before components' fixed update), gravity -9.81 m/s² along Y unless set.
class Physics {
public:
    static glm::vec3 Gravity();
    static void SetGravity(const glm::vec3& gravity);

    // Stops (or restores) contacts between the two colliders' objects: the
    // colliders of one object act as one shape, so the pair stands for all of
    // them. Kept while the colliders are disabled and re-enabled; forgotten when
    // either is destroyed.
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider& a, const Collider& b);
};

}  // namespace Engine
