/*
 * Checks that bodies linked by joints, loaded from asset files, stay finite, hold together and
 * come to rest on a floor. Each test instantiates an asset, finds its parts by object name and
 * runs the engine in steps of 1/50 s. Where joints are checked for drift, their anchors are
 * recorded once connected and measured again after the fall, so a joint that came apart shows as a
 * gap in metres. The fighter is first moved as a kinematic skeleton and only then switched to
 * dynamic bodies.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/assets/Assets.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/physics/Rigidbody.h"

namespace {

using Engine::Assets;
using Engine::Collider;
using Engine::GameObject;
using Engine::Joint;
using Engine::Rigidbody;
using PhysicsTest::Finite;
using PhysicsTest::PhysicsFixture;

// The first object whose name matches wins, so a name looked up here should be unique below the
// root. A missing name throws instead of returning null, which lets callers chain straight into
// GetComponent and fails the test with the name in the message.
GameObject& ObjectNamed(const GameObject& root, const std::string& name) {
    for (Engine::Transform* bone : root.GetComponentsInChildren<Engine::Transform>(true)) {
        if (bone->GetGameObject().Name() == name) {
            return bone->GetGameObject();
        }
    }
    throw std::runtime_error("no object " + name);
}

// Where each joint's anchor lies on its connected body, taken when it connects,
// to check later that the joint still holds the two together.
struct AnchorWatch {
    // Borrowed from the scene, so a watch is of use only while its ragdoll exists.
    Joint* joint;
    glm::vec3 onConnected;

    // Both points are turned into world space with the poses of this moment. They coincided when
    // the watch was made, so the distance is how far the joint has been pulled apart since.
    float Gap() const {
        glm::vec3 own = joint->GetTransform().TransformPoint(joint->Anchor());
        glm::vec3 other = joint->ConnectedBody()->GetTransform().TransformPoint(onConnected);
        return glm::distance(own, other);
    }
};

// Call this after a step has connected the joints and before the bodies have moved far, since the
// poses of that moment become the reference. Each joint below the root needs a connected body,
// because the anchor is stored in that body's space.
std::vector<AnchorWatch> WatchAnchors(const GameObject& root) {
    std::vector<AnchorWatch> watches;
    for (Joint* joint : root.GetComponentsInChildren<Joint>(true)) {
        glm::vec3 world = joint->GetTransform().TransformPoint(joint->Anchor());
        watches.push_back(
            {joint, joint->ConnectedBody()->GetTransform().InverseTransformPoint(world)});
    }
    return watches;
}

class RagdollTest : public PhysicsFixture {
protected:
    // What a fighter does on death: every body dynamic, every collider on, and
    // the limbs clear of the fighter's standing collider.
    static void ToggleRagdoll(GameObject& fighter) {
        // Taken from the root object itself. The collider loop leaves it as it is and makes each
        // other collider ignore it, since limbs that overlap it would otherwise be pushed away
        // from it.
        auto* standing = fighter.GetComponent<Collider>();
        for (Rigidbody* body : fighter.GetComponentsInChildren<Rigidbody>(true)) {
            body->SetIsKinematic(false);
        }
        for (Collider* collider : fighter.GetComponentsInChildren<Collider>(true)) {
            if (collider != standing) {
                collider->SetEnabled(true);
                Engine::Physics::IgnoreCollision(*collider, *standing);
            }
        }
    }

    // Walks the kinematic fighter forward at 1 m/s, drops it into a ragdoll, lets
    // it settle; returns every body's final pose.
    std::vector<glm::vec3> FallAndSettle(float* fastest = nullptr) {
        Floor();
        GameObject* fighter = Assets::Instantiate("Physics/Fighter");
        EXPECT_NE(fighter, nullptr);
        // Thirty moves of 1/50 m, one per step of 1/50 s, give 1 m/s and end at x = 0.6. The step
        // after each move matters: a single jump to 0.6 would not be a steady walk.
        for (int i = 1; i <= 30; ++i) {
            fighter->GetTransform().SetPosition({i / 50.0f, 0.0f, 0.0f});
            Steps(1);
        }
        ToggleRagdoll(*fighter);
        Steps(1);
        // Read after one step only, before the fall and the floor have had time to change the
        // forward speed.
        Rigidbody* pelvis = ObjectNamed(*fighter, "Pelvis").GetComponent<Rigidbody>();
        EXPECT_NEAR(pelvis->Velocity().x, 1.0f, 0.1f);  // the walk's speed, handed over

        std::vector<Rigidbody*> bodies = fighter->GetComponentsInChildren<Rigidbody>(true);
        float top = 0.0f;
        // 300 steps are 6 seconds. The speed is sampled after each of them, so a short burst is
        // caught as well.
        for (int i = 0; i < 300; ++i) {
            Steps(1);
            for (Rigidbody* body : bodies) {
                EXPECT_TRUE(Finite(body->GetTransform().Position()));
                top = std::max(top, glm::length(body->Velocity()));
            }
        }
        if (fastest != nullptr) {
            *fastest = top;
        }
        // Each body adds two entries, in the order of bodies: its position, then x, y and z of its
        // rotation. For a unit quaternion these three fix w up to its sign.
        std::vector<glm::vec3> poses;
        for (Rigidbody* body : bodies) {
            poses.push_back(body->GetTransform().Position());
            glm::quat q = body->GetTransform().Rotation();
            poses.emplace_back(q.x, q.y, q.z);
        }
        return poses;
    }
};

TEST_F(RagdollTest, AFiveCapsuleRagdollLoadsFromItsFileAndSettlesOnItsFloor) {
    GameObject* root = Assets::Instantiate("Physics/Ragdoll5");
    ASSERT_NE(root, nullptr);
    ExpectNoErrors();
    std::vector<Rigidbody*> bodies = root->GetComponentsInChildren<Rigidbody>(true);
    ASSERT_EQ(bodies.size(), 5u);
    GameObject& torso = ObjectNamed(*root, "Torso");
    GameObject& shin = ObjectNamed(*root, "LeftShin");
    EXPECT_FLOAT_EQ(torso.GetComponent<Rigidbody>()->Mass(), 3.0f);
    EXPECT_FLOAT_EQ(torso.GetComponent<Rigidbody>()->AngularDamping(), 0.85f);
    auto* capsule = shin.GetComponent<Engine::CapsuleCollider>();
    EXPECT_FLOAT_EQ(capsule->Radius(), 0.05f);
    EXPECT_FLOAT_EQ(capsule->Height(), 0.3f);
    EXPECT_EQ(capsule->Axis(), Engine::CapsuleAxis::Y);
    EXPECT_EQ(capsule->Center(), glm::vec3(0.0f, -0.15f, 0.0f));
    auto* knee = shin.GetComponent<Engine::HingeJoint>();
    EXPECT_EQ(knee->ConnectedBody(), ObjectNamed(*root, "LeftThigh").GetComponent<Rigidbody>());
    EXPECT_TRUE(knee->UseLimits());
    EXPECT_FLOAT_EQ(knee->Max(), 90.0f);
    auto* hip = ObjectNamed(*root, "RightThigh").GetComponent<Engine::ConeTwistJoint>();
    EXPECT_EQ(hip->ConnectedBody(), torso.GetComponent<Rigidbody>());
    EXPECT_FLOAT_EQ(hip->TwistLimit(), 30.0f);
    EXPECT_EQ(hip->SwingAxis(), glm::vec3(1.0f, 0.0f, 0.0f));

    // The joints are checked after a first step, and the anchors recorded right behind it, while
    // the bodies have hardly moved.
    Steps(1);
    for (Joint* joint : root->GetComponentsInChildren<Joint>(true)) {
        EXPECT_TRUE(joint->IsConnected()) << joint->GetGameObject().Name();
    }
    std::vector<AnchorWatch> anchors = WatchAnchors(*root);
    // Standing up when it starts, it topples, rocks a while on its capsules and sleeps.
    Seconds(10.0);
    for (Rigidbody* body : bodies) {
        SCOPED_TRACE(body->GetGameObject().Name());
        EXPECT_TRUE(Finite(body->GetTransform().Position()));
        // A height at or below 0 would mean a body sank into the floor, one above 0.5 that it is
        // still upright or propped up.
        EXPECT_GT(body->WorldCenterOfMass().y, 0.0f);
        EXPECT_LT(body->WorldCenterOfMass().y, 0.5f);
        EXPECT_TRUE(body->IsSleeping());
    }
    for (const AnchorWatch& anchor : anchors) {
        EXPECT_LT(anchor.Gap(), 0.02f) << anchor.joint->GetGameObject().Name();
    }
    // The solver may overshoot a limit a little, so 3 degrees are allowed beyond 0 and 90.
    EXPECT_GE(knee->Angle(), -3.0f);
    EXPECT_LE(knee->Angle(), 93.0f);
}

TEST_F(RagdollTest, AFighterSkeletonFollowsItsAnimationThenFallsIntoARagdollThatSettles) {
    Floor();
    GameObject* fighter = Assets::Instantiate("Physics/Fighter");
    ASSERT_NE(fighter, nullptr);
    ExpectNoErrors();
    std::vector<Rigidbody*> bodies = fighter->GetComponentsInChildren<Rigidbody>(true);
    ASSERT_EQ(bodies.size(), 15u);
    GameObject& head = ObjectNamed(*fighter, "Head");
    glm::vec3 headStart = head.GetTransform().Position();

    // Kinematic with its colliders off, it goes where the animation puts it.
    fighter->GetTransform().SetPosition({0.5f, 0.0f, 0.0f});
    // The comparison that follows has no tolerance: the head must move by exactly the root's 0.5
    // m, so even a slight pull from gravity or a joint would fail it.
    Steps(20);
    EXPECT_EQ(head.GetTransform().Position(), headStart + glm::vec3(0.5f, 0.0f, 0.0f));
    for (Joint* joint : fighter->GetComponentsInChildren<Joint>(true)) {
        EXPECT_TRUE(joint->IsConnected()) << joint->GetGameObject().Name();
    }
    std::vector<AnchorWatch> anchors = WatchAnchors(*fighter);

    ToggleRagdoll(*fighter);
    float fastest = 0.0f;
    for (int i = 0; i < 300; ++i) {
        Steps(1);
        for (Rigidbody* body : bodies) {
            ASSERT_TRUE(Finite(body->GetTransform().Position()));
            fastest = std::max(fastest, glm::length(body->Velocity()));
        }
    }
    // A 1.8 m fall reaches about 6 m/s; an exploding ragdoll goes far past it.
    EXPECT_LT(fastest, 10.0f);
    EXPECT_LT(ObjectNamed(*fighter, "Pelvis").GetTransform().Position().y, 0.5f);
    for (Rigidbody* body : bodies) {
        SCOPED_TRACE(body->GetGameObject().Name());
        EXPECT_GT(body->WorldCenterOfMass().y, 0.0f);
        EXPECT_LT(glm::length(body->Velocity()), 0.2f);
        // Measured from half a metre above the spot where the fighter stood, so a body flung far
        // away fails even if it has come to rest.
        EXPECT_LT(glm::distance(body->GetTransform().Position(), glm::vec3(0.5f, 0.5f, 0.0f)),
                  2.5f);
    }
    for (const AnchorWatch& anchor : anchors) {
        EXPECT_LT(anchor.Gap(), 0.03f) << anchor.joint->GetGameObject().Name();
    }
}

TEST_F(RagdollTest, EqualRunsEndInEqualPoses) {
    float fastest = 0.0f;
    std::vector<glm::vec3> first = FallAndSettle(&fastest);
    EXPECT_LT(fastest, 10.0f);
    // The first result holds plain vectors and no pointers into the scene, so it outlives the
    // relaunch. The fixture's own Relaunch sets the asset root again, which the second run needs
    // to load the fighter.
    Relaunch();
    std::vector<glm::vec3> second = FallAndSettle();
    ASSERT_EQ(first.size(), second.size());
    // Equal means bit for bit comparable floats, with no tolerance. The printed index names the
    // body as i / 2, even for position and odd for rotation: 7 is the rotation of body 3.
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i], second[i]) << i;
    }
}

TEST_F(RagdollTest, AnExplosionUnderTheSettledRagdollThrowsItUpAndItComesBackDown) {
    Floor();
    GameObject* root = Assets::Instantiate("Physics/Ragdoll5");
    ASSERT_NE(root, nullptr);
    Seconds(4.0);
    std::vector<Rigidbody*> bodies = root->GetComponentsInChildren<Rigidbody>(true);
    // The centre is 0.3 m below the torso, so that the push on the torso points upwards.
    glm::vec3 centre =
        ObjectNamed(*root, "Torso").GetTransform().Position() - glm::vec3(0, 0.3f, 0);
    for (Rigidbody* body : bodies) {
        body->AddExplosionForce(20.0f, centre, 3.0f);
    }
    // No step runs between the push and these checks, so the call itself must change the velocity
    // and wake a sleeping body. A positive dot product means that the body moves away from the
    // centre.
    for (Rigidbody* body : bodies) {
        EXPECT_GT(glm::dot(body->Velocity(), body->WorldCenterOfMass() - centre), 0.0f);
        EXPECT_FALSE(body->IsSleeping());
    }
    Seconds(6.0);
    for (Rigidbody* body : bodies) {
        EXPECT_TRUE(Finite(body->GetTransform().Position()));
        EXPECT_GT(body->WorldCenterOfMass().y, 0.0f);
        EXPECT_LT(glm::length(body->Velocity()), 0.2f);
    }
}

}  // namespace
