/*
 * Times one fixed physics step of a 15-body ragdoll, first through the engine and then in a bare
 * Bullet world. The engine ragdoll is loaded from the test data, switched from kinematic to
 * dynamic and left to fall briefly. The bare one is then copied from it, taking over poses,
 * velocities, shapes, damping and joints, so both start from the same moment of the fall. The copy
 * reads its source only while being built; afterwards the two worlds run independently.
 */
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <filesystem>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Scene.h"
#include "engine/loop/Clock.h"
#include "engine/runtime/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

// One step of 0.02 s, matching the rate of 50 passed to RunFor.
constexpr float kStep = 1.0f / 50.0f;

btVector3 Bt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}

// The test fixtures' 15-body fighter, over a floor, dropped into a ragdoll and
// left to fall for a few steps.
struct EngineRagdoll {
    EngineRagdoll() : runtime(std::make_unique<Engine::FakeClock>()) {
        Engine::Assets::SetRoot(std::filesystem::path(__FILE__).parent_path() /
                                "../tests/engine/physics/data");
        // The box is 1 high and centred at -0.5, which puts its top face at y = 0.
        Engine::GameObject& floor = runtime.GetScene().CreateGameObject("Floor");
        floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<Engine::BoxCollider>().SetSize({20.0f, 1.0f, 20.0f});
        fighter = Engine::Assets::Instantiate("Physics/Fighter");
        runtime.RunFor(kStep, 50.0);
        // The collider on the fighter's root object, as opposed to those on the bones.
        auto* standing = fighter->GetComponent<Engine::Collider>();
        bodies = fighter->GetComponentsInChildren<Engine::Rigidbody>(true);
        for (Engine::Rigidbody* body : bodies) {
            body->SetIsKinematic(false);
        }
        for (Engine::Collider* collider :
             fighter->GetComponentsInChildren<Engine::Collider>(true)) {
            // The root's own collider may be in this list too, so it is left out. The bone
            // colliders lie in the same space as it does, and without the ignored pairs they would
            // be pushed away from it.
            if (collider != standing) {
                collider->SetEnabled(true);
                Engine::Physics::IgnoreCollision(*collider, *standing);
            }
        }
        // Ten steps, 0.2 s of falling.
        runtime.RunFor(10 * kStep, 50.0);
    }

    // Owns the scene; the pointers below refer to objects in it and are valid only while it lives.
    Engine::Runtime runtime;
    Engine::GameObject* fighter = nullptr;
    std::vector<Engine::Rigidbody*> bodies;
};

// The same bodies, shapes, masses and joints built directly with Bullet: each
// body sits at its collider's centre, no compound shapes, no transforms to keep.
struct BareRagdoll {
    explicit BareRagdoll(const EngineRagdoll& source)
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration) {
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        world.getSolverInfo().m_numIterations = 15;
        floorShape = std::make_unique<btBoxShape>(btVector3(10.0f, 0.5f, 10.0f));
        // Zero mass makes the body static in Bullet. The box shape takes half extents, so 10, 0.5,
        // 10 is the same floor as the engine's 20, 1, 20.
        btRigidBody::btRigidBodyConstructionInfo floorInfo(0.0f, nullptr, floorShape.get());
        floorInfo.m_startWorldTransform.setOrigin(btVector3(0.0f, -0.5f, 0.0f));
        floor = std::make_unique<btRigidBody>(floorInfo);
        world.addRigidBody(floor.get());

        // Kept in the order of source.bodies, so an index found there also selects the matching
        // Bullet body.
        std::vector<btRigidBody*> byIndex;
        for (Engine::Rigidbody* body : source.bodies) {
            const Engine::Transform& t = body->GetTransform();
            const Engine::GameObject& object = body->GetGameObject();
            auto* collider = object.GetComponent<Engine::Collider>();
            std::unique_ptr<btCollisionShape> shape;
            if (auto* capsule = object.GetComponent<Engine::CapsuleCollider>()) {
                float r = capsule->Radius();
                float h = capsule->Height();
                if (capsule->Axis() == Engine::CapsuleAxis::X) {
                    shape = std::make_unique<btCapsuleShapeX>(r, h);
                } else if (capsule->Axis() == Engine::CapsuleAxis::Z) {
                    shape = std::make_unique<btCapsuleShapeZ>(r, h);
                } else {
                    shape = std::make_unique<btCapsuleShape>(r, h);
                }
            } else if (auto* sphere = object.GetComponent<Engine::SphereCollider>()) {
                shape = std::make_unique<btSphereShape>(sphere->Radius());
            } else {
                // A body with neither a capsule nor a sphere is expected to carry a box, whose
                // full size is halved for Bullet.
                auto* box = object.GetComponent<Engine::BoxCollider>();
                shape = std::make_unique<btBoxShape>(Bt(box->Size() * 0.5f));
            }
            btVector3 inertia;
            shape->calculateLocalInertia(body->Mass(), inertia);
            glm::quat q = t.Rotation();
            // The origin is the collider's centre in world space, because a Bullet body's origin
            // is its centre of mass.
            btTransform pose(btQuaternion(q.x, q.y, q.z, q.w),
                             Bt(t.TransformPoint(collider->Center())));
            btRigidBody::btRigidBodyConstructionInfo info(body->Mass(), nullptr, shape.get(),
                                                          inertia);
            // With no motion state given, the body takes its starting pose from this field.
            info.m_startWorldTransform = pose;
            info.m_linearDamping = body->LinearDamping();
            info.m_angularDamping = body->AngularDamping();
            auto rb = std::make_unique<btRigidBody>(info);
            rb->setLinearVelocity(Bt(body->Velocity()));
            rb->setAngularVelocity(Bt(body->AngularVelocity()));
            world.addRigidBody(rb.get());
            byIndex.push_back(rb.get());
            // The world and byIndex hold raw pointers. Moving the owners into the vectors does not
            // move the objects, so those pointers stay valid.
            shapes.push_back(std::move(shape));
            rigid.push_back(std::move(rb));
        }
        // A linear search, run only while building. A body that is not in the list, null included,
        // yields 0 and so selects the first body.
        auto indexOf = [&](const Engine::Rigidbody* body) {
            for (size_t i = 0; i < source.bodies.size(); ++i) {
                if (source.bodies[i] == body) {
                    return i;
                }
            }
            return size_t{0};
        };
        for (Engine::Joint* joint : source.fighter->GetComponentsInChildren<Engine::Joint>(true)) {
            btRigidBody& own =
                *byIndex[indexOf(joint->GetGameObject().GetComponent<Engine::Rigidbody>())];
            btRigidBody& other = *byIndex[indexOf(joint->ConnectedBody())];
            const Engine::Transform& t = joint->GetTransform();
            // Builds a right-handed frame with x along the joint axis. Removing the part of z that
            // lies along x leaves them perpendicular: axis (1, 0, 0) with secondary (1, 1, 0)
            // gives z = (0, 1, 0) and y = (0, 0, -1).
            btVector3 x = Bt(t.Rotation() * joint->Axis()).normalized();
            btVector3 z = Bt(t.Rotation() * joint->SecondaryAxis());
            z = (z - x * x.dot(z));
            // The secondary axis was parallel to x and nothing usable is left, so Bullet picks
            // some perpendicular instead; normalising a near-zero vector would give garbage.
            if (z.length2() < 1e-8f) {
                btVector3 y;
                btPlaneSpace1(x, y, z);
            }
            z.normalize();
            btVector3 y = z.cross(x);
            // The constructor takes rows, so listing x, y and z by component places them in the
            // columns.
            btTransform frame(
                btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z()),
                Bt(t.TransformPoint(joint->Anchor())));
            // The same world frame is expressed in each body's local space. The two coincide now,
            // so the pose at this moment is the joint's zero position.
            btTransform inOwn = own.getWorldTransform().inverse() * frame;
            btTransform inOther = other.getWorldTransform().inverse() * frame;
            // Each joint has to be a hinge or a cone-twist; another type needs its own branch
            // here, since the pointer is handed to the world below.
            std::unique_ptr<btTypedConstraint> constraint;
            if (auto* hinge = dynamic_cast<Engine::HingeJoint*>(joint)) {
                // Bullet's hinge turns about its frame's z axis. This cyclic permutation makes the
                // columns y, z, x, so the joint axis ends up as z and the frame stays
                // right-handed.
                btMatrix3x3 permute(0, 0, 1, 1, 0, 0, 0, 1, 0);
                auto made = std::make_unique<btHingeConstraint>(
                    other, own, btTransform(inOther.getBasis() * permute, inOther.getOrigin()),
                    btTransform(inOwn.getBasis() * permute, inOwn.getOrigin()), false);
                // Negating a range reverses its order, so the ends are swapped to keep the lower
                // limit first: 0 to 130 degrees becomes -130 to 0.
                made->setLimit(glm::radians(-hinge->Max()), glm::radians(-hinge->Min()));
                constraint = std::move(made);
            } else if (auto* cone = dynamic_cast<Engine::ConeTwistJoint*>(joint)) {
                // No permutation here, as Bullet's cone-twist already twists about x.
                auto made = std::make_unique<btConeTwistConstraint>(other, own, inOther, inOwn);
                made->setLimit(glm::radians(cone->Swing1Limit()), glm::radians(cone->Swing2Limit()),
                               glm::radians(cone->TwistLimit()));
                constraint = std::move(made);
            }
            // The flag turns off collisions between the two linked bodies, whose shapes meet at
            // the joint.
            world.addConstraint(constraint.get(), true);
            constraints.push_back(std::move(constraint));
        }
    }

    // Everything is taken out of the world before the members are destroyed. The bodies go before
    // the world does, and its destructor would otherwise walk over freed ones. Constraints leave
    // first because they refer to the bodies.
    ~BareRagdoll() {
        for (auto& c : constraints) {
            world.removeConstraint(c.get());
        }
        for (auto& rb : rigid) {
            world.removeRigidBody(rb.get());
        }
        world.removeRigidBody(floor.get());
    }

    // Declaration order matters: the world is built from pointers to the four objects above it, so
    // they must be constructed before it and destroyed after it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::unique_ptr<btCollisionShape> floorShape;
    std::unique_ptr<btRigidBody> floor;
    // Bodies point at their shapes and constraints at their bodies, so reverse destruction frees
    // users before what they use.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> rigid;
    std::vector<std::unique_ptr<btTypedConstraint>> constraints;
};

// One engine frame holding one fixed step of the 15-body ragdoll: syncing
// bodies, the Bullet step, writing poses back through the bone hierarchy, and
// the frame's other passes over the fighter's objects. Bodies are kept awake so
// that every iteration simulates them all.
void BM_EngineRagdollFixedStep(benchmark::State& state) {
    EngineRagdoll ragdoll;
    for (auto _ : state) {
        for (Engine::Rigidbody* body : ragdoll.bodies) {
            body->WakeUp();
        }
        ragdoll.runtime.RunFor(kStep, 50.0);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ragdoll.bodies.size()));
}
BENCHMARK(BM_EngineRagdollFixedStep);

// The floor: the same ragdoll stepped by a bare Bullet world.
void BM_BareBulletRagdollStep(benchmark::State& state) {
    EngineRagdoll source;
    BareRagdoll ragdoll(source);
    for (auto _ : state) {
        for (auto& body : ragdoll.rigid) {
            body->activate(true);
        }
        // With zero substeps Bullet advances once by exactly the given time, without accumulating
        // or interpolating.
        ragdoll.world.stepSimulation(kStep, 0);
    }
    // The static floor is not in this vector, so the count matches the engine benchmark's.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ragdoll.rigid.size()));
}
BENCHMARK(BM_BareBulletRagdollStep);

}  // namespace
