#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "engine/assets/FieldList.h"
#include "engine/core/Component.h"

namespace Engine {

class PhysicsBody;
class PhysicsWorld;

// Puts its object under the physics world, stepped on the fixed step. Dynamic:
// gravity, contacts and joints move the body, and its pose is written to the
// object's transform after each step. Kinematic: the body follows the object's
// transform each step, pushes dynamic bodies, and keeps the velocity of its
// last pose change, which it hands over when switched to dynamic. It collides
// through the colliders on its own object; without any it moves but touches
// nothing. A dynamic body's pose belongs to the simulation: moving its
// transform by hand is overwritten at the next step.
class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    static FieldList<Rigidbody> Fields();

    // Kilograms, more than 0.
    float Mass() const { return _mass; }
    void SetMass(float mass);
    bool IsKinematic() const { return _isKinematic; }
    // Switching to dynamic starts from the object's pose at the next step, with
    // the velocity tracked while kinematic.
    void SetIsKinematic(bool isKinematic);
    // Fractions of velocity lost per second, 0..1.
    float LinearDamping() const { return _linearDamping; }
    void SetLinearDamping(float damping);
    float AngularDamping() const { return _angularDamping; }
    void SetAngularDamping(float damping);

    // World velocity of the centre of mass, m/s; zero while not simulated.
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    // World angular velocity, radians per second.
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& velocity);
    glm::vec3 WorldCenterOfMass() const;

    bool IsSleeping() const;
    void WakeUp();

    // An instant impulse away from `position` on a dynamic body: `explosionForce`
    // at the centre, falling off linearly to nothing at `radius`, applied at the
    // centre of mass (no upward modifier, no spin). Nothing for kinematic bodies,
    // bodies beyond the radius, or values that are not finite.
    void AddExplosionForce(float explosionForce, const glm::vec3& position, float radius);

protected:
    // Values read from a file are checked here; a value out of range goes back
    // to its default with one error line.
    void OnWake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    void Changed();

    float _mass = 1.0f;
    bool _isKinematic = false;
    float _linearDamping = 0.0f;
    float _angularDamping = 0.05f;
    std::shared_ptr<PhysicsWorld> _world;
    PhysicsBody* _body = nullptr;  // set by the world while this is simulated
};

}  // namespace Engine
