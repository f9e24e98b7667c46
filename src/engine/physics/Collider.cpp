/*
 * Ties a collider to the physics world: enabling attaches it, disabling detaches it, and
 * destruction makes the world forget it. The world is fetched when first needed and then held by
 * shared pointer, so it outlives the collider. A new centre is taken whole or not at all, and the
 * world hears of it only while the collider is attached.
 */
#include "engine/physics/Collider.h"

#include "engine/assets/FieldCodec.h"
#include "engine/physics/PhysicsCheck.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

Collider::~Collider() {
    // Tests _world, not _attached: a disabled collider, or one that only Physics::IgnoreCollision
    // has touched, must be forgotten too.
    if (_world) {
        _world->ForgetCollider(*this);
    }
}

FieldList<Collider> Collider::Fields() {
    return FieldList<Collider>().Add("_center", &Collider::_center);
}

namespace {

bool CenterInRange(const glm::vec3& center) {
    for (int i = 0; i < 3; ++i) {
        if (!PhysicsCheck::InRange("Collider", "center", center[i], -PhysicsCheck::MaxLength,
                                   PhysicsCheck::MaxLength)) {
            return false;
        }
    }
    return true;
}

}  // namespace

void Collider::SetCenter(const glm::vec3& center) {
    if (CenterInRange(center)) {
        _center = center;
        ShapeChanged();
    }
}

void Collider::OnWake() {
    if (!CenterInRange(_center)) {
        _center = glm::vec3(0.0f);
    }
}

Rigidbody* Collider::AttachedRigidbody() const {
    return GetGameObject().GetComponent<Rigidbody>();
}

void Collider::OnEnable() {
    if (!_world) {
        _world = PhysicsWorld::Current();
    }
    _world->AttachCollider(*this);
    _attached = true;
}

void Collider::OnDisable() {
    if (_attached) {
        _world->DetachCollider(*this);
        _attached = false;
    }
}

void Collider::ShapeChanged() {
    if (_attached) {
        _world->MarkDirty(GetGameObject());
    }
}

}  // namespace Engine
