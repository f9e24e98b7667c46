/*
 * Keeps a box's edge lengths within the physics limits, both when set from code and on waking, and
 * hands them on as a shape description.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/assets/FieldCodec.h"
#include "engine/physics/PhysicsCheck.h"

namespace Engine {

namespace {

constexpr glm::vec3 kDefaultSize{1.0f};

// Stops at the first axis that fails.
bool SizeInRange(const glm::vec3& size) {
    for (int i = 0; i < 3; ++i) {
        if (!PhysicsCheck::InRange("BoxCollider", "size", size[i], 1e-3f,
                                   PhysicsCheck::MaxLength)) {
            return false;
        }
    }
    return true;
}

}  // namespace

FieldList<BoxCollider> BoxCollider::Fields() {
    return FieldList<BoxCollider>().Include(Collider::Fields()).Add("_size", &BoxCollider::_size);
}

// A rejected size leaves the old one in place and triggers no rebuild.
void BoxCollider::SetSize(const glm::vec3& size) {
    if (SizeInRange(size)) {
        _size = size;
        ShapeChanged();
    }
}

ColliderShape BoxCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.center = Center();
    // Edges of (2, 1, 4) become half extents of (1, 0.5, 2).
    shape.halfExtents = _size * 0.5f;
    return shape;
}

void BoxCollider::OnWake() {
    Collider::OnWake();
    // One bad axis resets all three.
    if (!SizeInRange(_size)) {
        _size = kDefaultSize;
    }
}

namespace {
const bool kBoxColliderRegistered = ComponentRegistry::Register<BoxCollider>("BoxCollider");
}

}  // namespace Engine
