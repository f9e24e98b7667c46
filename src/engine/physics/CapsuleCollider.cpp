/*
 * Keeps a capsule's radius and straight height within the physics limits, both when set from code
 * and on waking, and describes the capsule to the physics side. Accepted changes are announced
 * through ShapeChanged, rejected ones leave the old value.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/assets/FieldCodec.h"
#include "engine/physics/PhysicsCheck.h"

namespace Engine {

namespace {

constexpr float kDefaultRadius = 0.5f;
constexpr float kDefaultHeight = 1.0f;

bool RadiusInRange(float radius) {
    return PhysicsCheck::InRange("CapsuleCollider", "radius", radius, 1e-3f,
                                 PhysicsCheck::MaxLength);
}

// Unlike the radius, the height may be 0: the two caps then meet and the capsule is a sphere.
bool HeightInRange(float height) {
    return PhysicsCheck::InRange("CapsuleCollider", "height", height, 0.0f,
                                 PhysicsCheck::MaxLength);
}

}  // namespace

FieldList<CapsuleCollider> CapsuleCollider::Fields() {
    return FieldList<CapsuleCollider>()
        .Include(Collider::Fields())
        .Add("_radius", &CapsuleCollider::_radius)
        .Add("_height", &CapsuleCollider::_height)
        .Add("_axis", &CapsuleCollider::_axis);
}

void CapsuleCollider::SetRadius(float radius) {
    if (RadiusInRange(radius)) {
        _radius = radius;
        ShapeChanged();
    }
}

void CapsuleCollider::SetHeight(float height) {
    if (HeightInRange(height)) {
        _height = height;
        ShapeChanged();
    }
}

void CapsuleCollider::SetAxis(CapsuleAxis axis) {
    _axis = axis;
    ShapeChanged();
}

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.center = Center();
    shape.radius = _radius;
    // Passed on without the caps: radius 0.5 and height 1 make a capsule 2 long.
    shape.height = _height;
    shape.axis = _axis;
    return shape;
}

// Each value is checked by itself, so a bad radius does not cost a good height.
void CapsuleCollider::OnWake() {
    Collider::OnWake();
    if (!RadiusInRange(_radius)) {
        _radius = kDefaultRadius;
    }
    if (!HeightInRange(_height)) {
        _height = kDefaultHeight;
    }
}

namespace {
const bool kCapsuleColliderRegistered =
    ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider");
}

}  // namespace Engine
