/*
 * Gives tests a signed distance from a point to a box, sphere or capsule, worked out in the
 * collider's own space.
 */
#pragma once

#include <algorithm>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace MatchTests {

// Distance from a world point to a collider's surface (negative inside).
inline float DistanceTo(const Engine::Collider& collider, const glm::vec3& world) {
    const Engine::ColliderShape shape = collider.Shape();
    const glm::vec3 local = collider.GetTransform().InverseTransformPoint(world) - shape.center;
    switch (shape.kind) {
        case Engine::ColliderShape::Kind::Box: {
            const glm::vec3 q = glm::abs(local) - shape.halfExtents;
            // The first term counts outside, the second inside. With half extents of 1, x = 3
            // gives 2 + 0 = 2, and x = 0.5 gives 0 - 0.5 = -0.5.
            return glm::length(glm::max(q, 0.0f)) + std::min(std::max({q.x, q.y, q.z}), 0.0f);
        }
        case Engine::ColliderShape::Kind::Sphere:
            return glm::length(local) - shape.radius;
        case Engine::ColliderShape::Kind::Capsule: {
            const int axis = static_cast<int>(shape.axis);
            glm::vec3 onAxis(0.0f);
            // The nearest point on the middle segment; height leaves out the round ends, which add
            // a radius each.
            onAxis[axis] = glm::clamp(local[axis], -shape.height * 0.5f, shape.height * 0.5f);
            return glm::length(local - onAxis) - shape.radius;
        }
    }
    return 0.0f;
}

}  // namespace MatchTests
