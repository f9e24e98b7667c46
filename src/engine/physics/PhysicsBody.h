#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace Engine {

class Collider;
class GameObject;
class Rigidbody;

// The world's record of one game object that has a Rigidbody or colliders: one
// Bullet body whose compound shape holds the object's enabled colliders. The
// body's frame sits at the centre of mass; `comOffset` places it in the object's
// frame. Without a Rigidbody the body is static and follows its transform.
class PhysicsBody {
public:
    enum class Mode { Static, Kinematic, Dynamic };

    explicit PhysicsBody(GameObject& object);
    ~PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    GameObject& Object() const { return *_object; }
    btRigidBody& Body() { return *_body; }
    const btRigidBody& Body() const { return *_body; }
    Mode GetMode() const { return _mode; }
    bool InWorld() const { return _inWorld; }
    bool HasShape() const { return _hasShape; }
    const btTransform& ComOffset() const { return _comOffset; }

    // Rebuilds the shape, mass and mode from the components and (re)enters the
    // world at the object's current pose. A body that was moving keeps its motion
    // (the velocity of its new centre of mass), which is how a kinematic body
    // hands its tracked velocity over when it turns dynamic.
    void Rebuild(btDiscreteDynamicsWorld& world);
    void Leave(btDiscreteDynamicsWorld& world);

    // Kinematic: moves the body to the object's pose; Bullet derives the velocity
    // from the pose change over the step. Static: follows a moved transform, and
    // says so (what rested on it must wake).
    bool FollowTransform();
    // Dynamic: writes the simulated pose to the object's transform.
    void WriteTransform();

    // The object's world pose, without scale.
    btTransform ObjectPose() const;
    // Sets the velocities now when built, else when it is built.
    void SetVelocity(const btVector3& linear);
    void SetAngularVelocity(const btVector3& angular);

    Rigidbody* rigidbody = nullptr;
    std::vector<Collider*> colliders;
    bool dirty = true;
    bool warnedStaticUnderBody = false;
    // Bodies whose contacts with this one are ignored.
    std::vector<const PhysicsBody*> ignored;

private:
    void BuildShape(float mass);

    GameObject* _object;
    std::unique_ptr<btCompoundShape> _compound;
    std::vector<std::unique_ptr<btCollisionShape>> _shapes;
    std::unique_ptr<btRigidBody> _body;
    btTransform _comOffset = btTransform::getIdentity();
    btVector3 _inertia{0, 0, 0};
    btTransform _lastStaticPose = btTransform::getIdentity();
    btVector3 _pendingLinear{0, 0, 0};
    btVector3 _pendingAngular{0, 0, 0};
    Mode _mode = Mode::Static;
    bool _inWorld = false;
    bool _hasShape = false;
};

}  // namespace Engine
