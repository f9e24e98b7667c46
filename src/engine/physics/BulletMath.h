#pragma once

#include <btBulletDynamicsCommon.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

// Conversions between the engine's GLM values and Bullet's. Only the physics
// sources include Bullet; no public header does.
namespace Engine::BulletMath {

inline btVector3 ToBullet(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}

inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

inline btQuaternion ToBullet(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}

inline glm::quat ToGlm(const btQuaternion& q) {
    return glm::normalize(glm::quat(q.w(), q.x(), q.y(), q.z()));
}

inline btTransform Pose(const glm::vec3& position, const glm::quat& rotation) {
    return btTransform(ToBullet(glm::normalize(rotation)), ToBullet(position));
}

}  // namespace Engine::BulletMath
