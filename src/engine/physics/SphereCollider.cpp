/*
 * Describes a sphere for collision as a centre and a radius. The radius passes the same range
 * check whether it is set from code or loaded: SetRadius refuses a bad value and keeps the old
 * one, while OnWake falls back to the default. An accepted change is announced through
 * ShapeChanged.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/assets/FieldCodec.h"
#include "engine/physics/PhysicsCheck.h"

namespace Engine {

namespace {

constexpr float kDefaultRadius = 0.5f;

bool RadiusInRange(float radius) {
    return PhysicsCheck::InRange("SphereCollider", "radius", radius, 1e-3f,
                                 PhysicsCheck::MaxLength);
}

}  // namespace

FieldList<SphereCollider> SphereCollider::Fields() {
    return FieldList<SphereCollider>()
        .Include(Collider::Fields())
        .Add("_radius", &SphereCollider::_radius);
}

void SphereCollider::SetRadius(float radius) {
    if (RadiusInRange(radius)) {
        _radius = radius;
        ShapeChanged();
    }
}

// Builds a fresh description from the current fields on each call; the radius goes in as stored,
// with no scaling applied here.
ColliderShape SphereCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.center = Center();
    shape.radius = _radius;
    return shape;
}

void SphereCollider::OnWake() {
    Collider::OnWake();
    if (!RadiusInRange(_radius)) {
        _radius = kDefaultRadius;
    }
}

namespace {
const bool kSphereColliderRegistered =
    ComponentRegistry::Register<SphereCollider>("SphereCollider");
}

}  // namespace Engine
