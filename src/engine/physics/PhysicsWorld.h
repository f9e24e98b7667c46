#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/PhysicsBody.h"

namespace Engine {

class Collider;
class GameObject;
class Joint;
class Rigidbody;
class Runtime;

// The Bullet world of one Runtime, stepped in its fixed-step phase. Components
// hold it while they live, and the Runtime's service holds it until the Runtime
// goes, so Bullet never outlives a body nor a body the world. Used by the
// physics components only; game code goes through Physics and the components.
//
// One fixed step: rebuild the bodies whose components changed, move kinematic
// and static bodies to their transforms, connect waiting joints, step Bullet
// once, then write dynamic bodies to their transforms, parents before children.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the current Runtime, made and hooked into its fixed step on first use.
    static std::shared_ptr<PhysicsWorld> Current();

    void Step(float seconds);

    glm::vec3 Gravity() const;
    void SetGravity(const glm::vec3& gravity);

    void AttachRigidbody(Rigidbody& rigidbody);
    void DetachRigidbody(Rigidbody& rigidbody);
    void AttachCollider(Collider& collider);
    void DetachCollider(Collider& collider);
    // The collider is being deleted: its ignore pairs go.
    void ForgetCollider(const Collider& collider);
    void MarkDirty(GameObject& object);
    // Rebuilds the body now if a change is pending.
    void Build(PhysicsBody& body);

    void AttachJoint(Joint& joint);
    void DetachJoint(Joint& joint);
    void JointChanged(Joint& joint);
    bool IsJointConnected(const Joint& joint) const;
    static btTypedConstraint* ConstraintOf(const Joint& joint);

    void IgnoreCollision(const Collider& a, const Collider& b, bool ignore);
    bool IsIgnored(const Collider& a, const Collider& b) const;

private:
    struct JointSlot {
        Joint* joint = nullptr;
        std::unique_ptr<btTypedConstraint> constraint;
        PhysicsBody* connected = nullptr;  // empty: held to the world
        PhysicsBody* own = nullptr;
        // The joint's frame in each object's frame, taken when it first connected.
        bool framed = false;
        bool toBody = false;
        btTransform frameInConnected = btTransform::getIdentity();
        btTransform frameInOwn = btTransform::getIdentity();
    };
    class PairFilter;

    PhysicsBody& BodyFor(GameObject& object);
    PhysicsBody* Find(const GameObject& object) const;
    void Rebuild(PhysicsBody& body);
    void WakeTouching(const PhysicsBody& body);
    bool HasBodyAbove(const PhysicsBody& body) const;
    void DropIfEmpty(PhysicsBody& body);
    void Release(JointSlot& slot);
    void ReleaseJointsOf(const PhysicsBody& body);
    JointSlot* SlotOf(const Joint& joint);
    const JointSlot* SlotOf(const Joint& joint) const;
    void Connect(JointSlot& slot);
    void RefreshIgnores();
    void WriteDynamicBodies();

    // First, so that it outlives the pair cache that calls it.
    std::unique_ptr<PairFilter> _filter;
    std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;

    // In the order the objects joined, so that equal scenes step equally.
    std::vector<std::unique_ptr<PhysicsBody>> _bodies;
    std::unordered_map<const GameObject*, PhysicsBody*> _byObject;
    std::vector<JointSlot> _joints;
    std::set<std::pair<const Collider*, const Collider*>> _ignoredPairs;
    bool _ignoresChanged = false;
    std::vector<std::pair<int, PhysicsBody*>> _writeOrder;
};

}  // namespace Engine
