/*
 * Turns one object's colliders and optional Rigidbody into a single Bullet body and keeps the two
 * poses in step. Rebuild takes the body out of the world, picks its mode, builds shape and mass,
 * and puts it back. After that FollowTransform carries the object's pose to a static or kinematic
 * body, and WriteTransform carries a dynamic body's pose to the object. Both convert through
 * _comOffset: body pose = object pose * _comOffset. Velocities set while the body is out of the
 * world wait in the pending fields for the next Rebuild.
 */
#include "engine/physics/PhysicsBody.h"

#include <algorithm>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

namespace {

using BulletMath::ToBullet;
using BulletMath::ToGlm;

// Below these speeds for the world's deactivation time, a body falls asleep.
constexpr btScalar kSleepLinear = 0.1f;
constexpr btScalar kSleepAngular = 0.2f;

// The volume travels with the shape because BuildShape shares out the mass by it.
struct MadeShape {
    std::unique_ptr<btCollisionShape> shape;
    btScalar volume;
};

MadeShape MakeShape(const ColliderShape& s, const glm::vec3& scale) {
    constexpr float pi = std::numbers::pi_v<float>;
    switch (s.kind) {
        case ColliderShape::Kind::Sphere: {
            // A sphere cannot stretch, so the largest scale wins: radius 0.5 at scale (1, 2, 3)
            // becomes 1.5.
            float r = s.radius * std::max({scale.x, scale.y, scale.z});
            return {std::make_unique<btSphereShape>(r), 4.0f / 3.0f * pi * r * r * r};
        }
        case ColliderShape::Kind::Capsule: {
            // The enumerators' order X, Y, Z doubles as the index into scale. The radius takes the
            // larger scale across the axis, the height the one along it: radius 0.5, height 1,
            // axis Y and scale (2, 3, 1) give r = 1 and h = 3.
            int axis = static_cast<int>(s.axis);
            float across = 0.0f;
            for (int i = 0; i < 3; ++i) {
                across = i == axis ? across : std::max(across, scale[i]);
            }
            float r = s.radius * across;
            float h = s.height * scale[axis];
            float volume = pi * r * r * h + 4.0f / 3.0f * pi * r * r * r;
            switch (s.axis) {
                case CapsuleAxis::X:
                    return {std::make_unique<btCapsuleShapeX>(r, h), volume};
                case CapsuleAxis::Z:
                    return {std::make_unique<btCapsuleShapeZ>(r, h), volume};
                case CapsuleAxis::Y:
                    break;
            }
            return {std::make_unique<btCapsuleShape>(r, h), volume};
        }
        case ColliderShape::Kind::Box:
            break;
    }
    glm::vec3 half = s.halfExtents * scale;
    return {std::make_unique<btBoxShape>(ToBullet(half)), 8.0f * half.x * half.y * half.z};
}

}  // namespace

PhysicsBody::PhysicsBody(GameObject& object)
    : _object(&object), _compound(std::make_unique<btCompoundShape>()) {
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, _compound.get());
    _body = std::make_unique<btRigidBody>(info);
    // Leads from a Bullet body back to its record, so the record must stay at one address; copying
    // is deleted.
    _body->setUserPointer(this);
}

// Members go in reverse order of declaration, so _body is destroyed before the shapes it points
// to. A body still in a world has to Leave it first.
PhysicsBody::~PhysicsBody() = default;

btTransform PhysicsBody::ObjectPose() const {
    const Transform& transform = _object->GetTransform();
    return BulletMath::Pose(transform.Position(), transform.Rotation());
}

void PhysicsBody::Rebuild(btDiscreteDynamicsWorld& world) {
    btTransform pose = ObjectPose();
    // Taken before BuildShape replaces _comOffset; the velocity correction below needs the old
    // centre.
    btVector3 oldCentre = (pose * _comOffset).getOrigin();
    btVector3 linear = _pendingLinear;
    btVector3 angular = _pendingAngular;
    if (_inWorld) {
        linear = _body->getLinearVelocity();
        angular = _body->getAngularVelocity();
    }
    // Bullet chooses a body's collision group when it is added, by whether it is static or
    // kinematic, so a change of mode needs a fresh entry.
    Leave(world);

    _mode = rigidbody == nullptr       ? Mode::Static
            : rigidbody->IsKinematic() ? Mode::Kinematic
                                       : Mode::Dynamic;
    // A kinematic body passes its real mass to BuildShape although Bullet is given 0 below, so its
    // centre of mass is the same as when it is dynamic.
    float mass = rigidbody != nullptr ? rigidbody->Mass() : 0.0f;
    BuildShape(mass);
    btTransform centre = pose * _comOffset;

    if (_mode == Mode::Dynamic) {
        _body->setMassProps(mass, _inertia);
    } else {
        _body->setMassProps(0.0f, btVector3(0, 0, 0));
    }
    // Read after setMassProps, which sets or clears the static flag; flags read earlier would undo
    // that.
    int flags = _body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (_mode == Mode::Kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    _body->setCollisionFlags(flags);
    // Both poses are set alike, because Bullet derives a kinematic body's velocity from their
    // difference and would take the placement for a movement.
    _body->setWorldTransform(centre);
    _body->setInterpolationWorldTransform(centre);
    // The world-space inertia depends on the rotation just set.
    _body->updateInertiaTensor();

    btVector3 zero(0, 0, 0);
    // Example for the correction: a body spinning at 2 rad/s about Z whose centre moves 1 m along
    // X gains 2 m/s along Y.
    if (_mode == Mode::Dynamic) {
        // The same rigid motion, seen at the new centre of mass.
        linear += angular.cross(centre.getOrigin() - oldCentre);
        _body->setDamping(rigidbody->LinearDamping(), rigidbody->AngularDamping());
        _body->setSleepingThresholds(kSleepLinear, kSleepAngular);
    } else {
        linear = zero;
        angular = zero;
    }
    _body->setLinearVelocity(linear);
    _body->setAngularVelocity(angular);
    _body->setInterpolationLinearVelocity(linear);
    _body->setInterpolationAngularVelocity(angular);
    _body->clearForces();
    _pendingLinear = zero;
    _pendingAngular = zero;

    world.addRigidBody(_body.get());
    // A kinematic body must not fall asleep while its object drives it. The state is forced
    // because setActivationState does not leave DISABLE_DEACTIVATION, which a body turning dynamic
    // has to do.
    _body->forceActivationState(_mode == Mode::Kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    _body->setDeactivationTime(0.0f);
    _lastStaticPose = centre;
    _inWorld = true;
    dirty = false;
}

void PhysicsBody::Leave(btDiscreteDynamicsWorld& world) {
    if (_inWorld) {
        world.removeRigidBody(_body.get());
        _inWorld = false;
    }
}

void PhysicsBody::BuildShape(float mass) {
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(colliders.size()));
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<btScalar> volumes;
    glm::vec3 scale = glm::abs(_object->GetTransform().LossyScale());
    // Component order, not the order of enabling, so that equal scenes build equal bodies.
    for (const auto& component : _object->Components()) {
        auto* collider = dynamic_cast<Collider*>(component.get());
        if (collider == nullptr ||
            std::find(colliders.begin(), colliders.end(), collider) == colliders.end()) {
            continue;
        }
        ColliderShape description = collider->Shape();
        MadeShape made = MakeShape(description, scale);
        btTransform local(btQuaternion::getIdentity(), ToBullet(description.center * scale));
        compound->addChildShape(local, made.shape.get());
        shapes.push_back(std::move(made.shape));
        volumes.push_back(made.volume);
    }

    _hasShape = !shapes.empty();
    _comOffset = btTransform::getIdentity();
    // A body without colliders still needs an inertia: that of a 1 m ball.
    _inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;
    btCollisionShape* used = compound.get();
    if (shapes.size() == 1) {
        // One collider (every ragdoll limb): its shape is the body's, centred on
        // the body's frame, which skips the compound's extra collision pass.
        _comOffset = compound->getChildTransform(0);
        used = shapes[0].get();
        if (mass > 0.0f) {
            used->calculateLocalInertia(mass, _inertia);
        }
    } else if (rigidbody != nullptr && _hasShape && mass > 0.0f) {
        // Mass is shared by volume, as for one even density: with mass 10, volumes 1 and 4 get 2
        // and 8.
        btScalar total = 0.0f;
        for (btScalar v : volumes) {
            total += v;
        }
        std::vector<btScalar> masses;
        for (btScalar v : volumes) {
            masses.push_back(mass * v / total);
        }
        btTransform principal;
        btVector3 inertia;
        compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        // The body's frame moves to the centre of mass and turns to the principal axes, where
        // three numbers describe the inertia. Moving the children by the inverse keeps them in
        // place on the object, since principal * inverse * child = child.
        btTransform inverse = principal.inverse();
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            compound->updateChildTransform(i, inverse * compound->getChildTransform(i), false);
        }
        compound->recalculateLocalAabb();
        _comOffset = principal;
        _inertia = inertia;
    }

    // The body points to its old shape until this call, so the assignments that free the old
    // shapes must come after it.
    _body->setCollisionShape(used);
    _compound = std::move(compound);
    _shapes = std::move(shapes);
}

bool PhysicsBody::FollowTransform() {
    if (_mode == Mode::Dynamic || !_inWorld) {
        return false;
    }
    btTransform centre = ObjectPose() * _comOffset;
    if (_mode == Mode::Kinematic) {
        // The interpolation pose still holds the last step's pose.
        _body->setWorldTransform(centre);
        return false;
    }
    // The comparison is exact, so even a tiny change of pose counts as a move.
    if (centre == _lastStaticPose) {
        return false;
    }
    _body->setWorldTransform(centre);
    _body->setInterpolationWorldTransform(centre);
    _lastStaticPose = centre;
    return true;
}

void PhysicsBody::WriteTransform() {
    // Undoes pose * _comOffset: with an offset of (0, 1, 0), an unrotated body at (0, 5, 0) puts
    // the object at (0, 4, 0).
    btTransform pose = _body->getWorldTransform() * _comOffset.inverse();
    Transform& transform = _object->GetTransform();
    transform.SetPosition(ToGlm(pose.getOrigin()));
    transform.SetRotation(ToGlm(pose.getRotation()));
}

void PhysicsBody::SetVelocity(const btVector3& linear) {
    // A sleeping body would not move at its new velocity, hence the activation.
    if (_inWorld) {
        _body->setLinearVelocity(linear);
        _body->activate(true);
    } else {
        _pendingLinear = linear;
    }
}

void PhysicsBody::SetAngularVelocity(const btVector3& angular) {
    if (_inWorld) {
        _body->setAngularVelocity(angular);
        _body->activate(true);
    } else {
        _pendingAngular = angular;
    }
}

}  // namespace Engine
