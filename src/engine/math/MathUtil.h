#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Engine::MathUtil {

// Y is up. Angles are in degrees, as the game's data writes them.

// Unsigned angle between two directions, 0..180.
float Angle(const glm::vec3& from, const glm::vec3& to);
// Angle from `from` to `to` seen about `axis`: positive counter-clockwise
// when looking down the axis toward the origin, -180..180.
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);
// Rotation of `degrees` about `axis`.
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
// Rotation that looks along `forward` with `up` as near to up as possible.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0.0f, 1.0f, 0.0f});

}  // namespace Engine::MathUtil
