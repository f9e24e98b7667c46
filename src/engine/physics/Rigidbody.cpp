/*
 * Stores the mass, damping and kinematic settings of a simulated object and passes its queries and
 * pushes on to a Bullet body owned elsewhere. OnWake repairs loaded values, OnEnable attaches to
 * the world, and OnDisable detaches again. `_body` is the state shared by the methods: while it is
 * null, setters still store their values, velocity reads give zero and pushes do nothing. Setting
 * changes don't touch Bullet directly; they go through Changed, which marks the object dirty for
 * the world to rebuild.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/assets/FieldCodec.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsCheck.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

namespace {

using BulletMath::ToBullet;
using BulletMath::ToGlm;

// These match the member initialisers in the class, so a refused file value ends up the same as
// one that was never set.
constexpr float kDefaultMass = 1.0f;
constexpr float kDefaultLinearDamping = 0.0f;
constexpr float kDefaultAngularDamping = 0.05f;

bool MassInRange(float mass) {
    return PhysicsCheck::InRange("Rigidbody", "mass", mass, 1e-4f, PhysicsCheck::MaxMass);
}

bool DampingInRange(const char* field, float damping) {
    return PhysicsCheck::InRange("Rigidbody", field, damping, 0.0f, 1.0f);
}

// A NaN or infinity handed to Bullet would spread through the body's pose, so the velocity setters
// and the explosion test their vectors here first.
bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

Rigidbody::~Rigidbody() = default;

// `_world` and `_body` are left out because they are run-time links made on enabling, not
// settings.
FieldList<Rigidbody> Rigidbody::Fields() {
    return FieldList<Rigidbody>()
        .Add("_mass", &Rigidbody::_mass)
        .Add("_isKinematic", &Rigidbody::_isKinematic)
        .Add("_linearDamping", &Rigidbody::_linearDamping)
        .Add("_angularDamping", &Rigidbody::_angularDamping);
}

// A refused mass leaves the old one in place and marks nothing dirty.
void Rigidbody::SetMass(float mass) {
    if (MassInRange(mass)) {
        _mass = mass;
        Changed();
    }
}

// Setting the same mode again is ignored, so it does not trigger a rebuild.
void Rigidbody::SetIsKinematic(bool isKinematic) {
    if (_isKinematic != isKinematic) {
        _isKinematic = isKinematic;
        Changed();
    }
}

void Rigidbody::SetLinearDamping(float damping) {
    if (DampingInRange("linear damping", damping)) {
        _linearDamping = damping;
        Changed();
    }
}

void Rigidbody::SetAngularDamping(float damping) {
    if (DampingInRange("angular damping", damping)) {
        _angularDamping = damping;
        Changed();
    }
}

glm::vec3 Rigidbody::Velocity() const {
    return _body != nullptr && _body->InWorld() ? ToGlm(_body->Body().getLinearVelocity())
                                                : glm::vec3(0.0f);
}

// Goes through PhysicsBody rather than straight to the Bullet body, so unlike the getter it does
// not require the body to be in the world. Without a body the value is dropped, not kept for
// later.
void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    if (_body != nullptr && Finite(velocity)) {
        _body->SetVelocity(ToBullet(velocity));
    }
}

glm::vec3 Rigidbody::AngularVelocity() const {
    return _body != nullptr && _body->InWorld() ? ToGlm(_body->Body().getAngularVelocity())
                                                : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& velocity) {
    if (_body != nullptr && Finite(velocity)) {
        _body->SetAngularVelocity(ToBullet(velocity));
    }
}

glm::vec3 Rigidbody::WorldCenterOfMass() const {
    if (_body == nullptr) {
        return GetTransform().Position();
    }
    // Bullet's centre is used only when the body is in the world with no change pending. Otherwise
    // it is worked out from the object's pose and the centre-of-mass offset; the pose must come
    // first in the product, since the offset is in the object's space.
    if (_body->InWorld() && !_body->dirty) {
        return ToGlm(_body->Body().getCenterOfMassPosition());
    }
    return ToGlm((_body->ObjectPose() * _body->ComOffset()).getOrigin());
}

// A body that is merely about to fall asleep has another activation state in Bullet and still
// counts as awake.
bool Rigidbody::IsSleeping() const {
    return _body != nullptr && _body->InWorld() &&
           _body->Body().getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (_body != nullptr && _body->InWorld()) {
        // True forces activation, since Bullet otherwise skips static and kinematic bodies.
        _body->Body().activate(true);
    }
}

void Rigidbody::AddExplosionForce(float explosionForce, const glm::vec3& position, float radius) {
    if (_body == nullptr || _isKinematic || !std::isfinite(explosionForce) || !Finite(position) ||
        !std::isfinite(radius) || radius <= 0.0f) {
        return;
    }
    // The impulse goes to the body as built now, so build it if a change is pending.
    _world->Build(*_body);
    // Taken after Build, so that mass and centre of mass reflect pending changes.
    btRigidBody& body = _body->Body();
    btVector3 away = body.getCenterOfMassPosition() - ToBullet(position);
    btScalar distance = away.length();
    if (distance >= radius) {
        return;
    }
    // From the very centre there is no away: push up.
    btVector3 direction = distance > 1e-6f ? away / distance : btVector3(0, 1, 0);
    // With force 10 and radius 4, a centre 1 away gets 10 * (1 - 1/4) = 7.5. This is an impulse,
    // so a mass of 2 gains 3.75 m/s. A negative force pulls inwards.
    body.applyCentralImpulse(direction * (explosionForce * (1.0f - distance / radius)));
    // Bullet does not wake a sleeping body when an impulse is applied, so without this the push
    // would not show.
    body.activate(true);
}

void Rigidbody::OnWake() {
    if (!MassInRange(_mass)) {
        _mass = kDefaultMass;
    }
    if (!DampingInRange("linear damping", _linearDamping)) {
        _linearDamping = kDefaultLinearDamping;
    }
    if (!DampingInRange("angular damping", _angularDamping)) {
        _angularDamping = kDefaultAngularDamping;
    }
}

void Rigidbody::OnEnable() {
    // The world is looked up once and then kept, so OnDisable detaches from the same world that
    // was attached to, even if the current one has changed since.
    if (!_world) {
        _world = PhysicsWorld::Current();
    }
    _world->AttachRigidbody(*this);
}

void Rigidbody::OnDisable() {
    if (_body != nullptr) {
        _world->DetachRigidbody(*this);
    }
}

void Rigidbody::Changed() {
    if (_body != nullptr) {
        _world->MarkDirty(GetGameObject());
    }
}

namespace {
const bool kRigidbodyRegistered = ComponentRegistry::Register<Rigidbody>("Rigidbody");
}

}  // namespace Engine
