/*
 * Simulates rigid bodies and colliders in small scenes and checks where they come to rest, how
 * fast they move and what is logged. The fixture supplies the floor, boxes and balls, and time
 * moves in fixed steps of 1/50 s through Steps or Seconds. Changes to transforms, colliders or
 * components are generally made between steps and judged by the poses that later steps write back.
 * Expected heights follow from the shapes: the floor's top is at y = 0 and a box is 1 m high, so
 * it rests with its centre at 0.5.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/math/MathUtil.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using Engine::BoxCollider;
using Engine::GameObject;
using Engine::Physics;
using Engine::Rigidbody;
using PhysicsTest::PhysicsFixture;

using BodiesTest = PhysicsFixture;

TEST_F(BodiesTest, AFallingBoxLandsOnTheStaticFloorAndFallsAsleep) {
    Floor();
    Rigidbody& box = Box("Box", {0.0f, 3.0f, 0.0f});
    // 0.2 s of free fall gives a speed of about 1.96 m/s, while the box has dropped only about 0.2
    // m and is still well above the floor.
    Steps(10);
    EXPECT_LT(box.GetTransform().Position().y, 3.0f);
    EXPECT_LT(box.Velocity().y, -1.0f);
    EXPECT_FALSE(box.IsSleeping());

    // The fall takes about 0.7 s; the rest is time for the box to settle and go to sleep.
    Seconds(4.0);
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(box.Velocity()), 0.0f, 0.05f);
    EXPECT_TRUE(box.IsSleeping());
    EXPECT_FLOAT_EQ(Physics::Gravity().y, -9.81f);
    ExpectNoErrors();
}

TEST_F(BodiesTest, AKinematicBodyFollowsItsTransformAndHandsItsVelocityOver) {
    Physics::SetGravity({0.0f, 0.0f, 0.0f});
    Rigidbody& body = Ball("Ball", {0.0f, 1.0f, 0.0f});
    body.SetIsKinematic(true);
    Engine::Transform& transform = body.GetTransform();
    const glm::vec3 velocity(2.0f, 0.0f, -1.0f);
    const float degreesPerSecond = 90.0f;
    const float step = 1.0f / 50.0f;
    // Starts at 1 because pose i is where the body should be at the end of step i. Each pose is
    // worked out from the start and not added to the last one, so rounding does not build up and
    // the comparison below can be exact.
    for (int i = 1; i <= 20; ++i) {
        transform.SetPosition(glm::vec3(0.0f, 1.0f, 0.0f) + velocity * (step * i));
        transform.SetRotation(Engine::MathUtil::AngleAxis(degreesPerSecond * step * i, {0, 1, 0}));
        Steps(1);
        // The simulation never moves a kinematic body's transform.
        EXPECT_EQ(transform.Position(), glm::vec3(0.0f, 1.0f, 0.0f) + velocity * (step * i));
    }
    // No velocity was ever set: it is derived from how far the transform moved in a step, here
    // 0.04 m in 0.02 s along x.
    EXPECT_NEAR(body.Velocity().x, velocity.x, 1e-3f);
    EXPECT_NEAR(body.Velocity().z, velocity.z, 1e-3f);
    EXPECT_NEAR(body.AngularVelocity().y, glm::radians(degreesPerSecond), 1e-3f);

    glm::vec3 handOver = transform.Position();
    body.SetIsKinematic(false);
    // 25 steps are 0.5 s, so with gravity off the body should travel 1.0 in x and -0.5 in z.
    Steps(25);
    // Half a second later it has gone on at the same speed, turning at the same rate.
    glm::vec3 travelled = transform.Position() - handOver;
    EXPECT_NEAR(travelled.x, velocity.x * 0.5f, 0.01f);
    EXPECT_NEAR(travelled.z, velocity.z * 0.5f, 0.01f);
    EXPECT_NEAR(body.Velocity().x, velocity.x, 1e-3f);
    EXPECT_NEAR(body.AngularVelocity().y, glm::radians(degreesPerSecond), 0.05f);
    // 45 steps of 0.02 s at 90 degrees a second make 81 degrees, counted from the first pose and
    // across the switch to dynamic.
    EXPECT_NEAR(Engine::MathUtil::SignedAngle({1, 0, 0}, transform.Rotation() * glm::vec3(1, 0, 0),
                                              {0, 1, 0}),
                degreesPerSecond * (20 + 25) * step, 1.0f);
}

TEST_F(BodiesTest, AKinematicBodyPushesADynamicOneAndHasNoVelocityOfItsOwnAtFirst) {
    Physics::SetGravity({0.0f, 0.0f, 0.0f});
    Rigidbody& pusher = Box("Pusher", {-2.0f, 0.5f, 0.0f});
    pusher.SetIsKinematic(true);
    Rigidbody& ball = Ball("Ball", {0.0f, 0.5f, 0.0f});
    Steps(1);
    // Being placed at x = -2 must not count as travel: 2 m within one step would be read as 100
    // m/s and fling whatever it touched.
    EXPECT_EQ(pusher.Velocity(), glm::vec3(0.0f));
    for (int i = 1; i <= 60; ++i) {
        // 0.05 m a step is 2.5 m/s. After 60 steps the pusher's centre is at x = 1.0, so its front
        // face has passed the ball's starting point.
        pusher.GetTransform().SetPosition({-2.0f + 0.05f * i, 0.5f, 0.0f});
        Steps(1);
    }
    EXPECT_GT(ball.GetTransform().Position().x, 0.5f);
    EXPECT_GT(ball.Velocity().x, 1.0f);
}

TEST_F(BodiesTest, ADisabledColliderTakesNoPartInCollisions) {
    struct Case {
        const char* name;
        bool disableBody;
        bool disableFloor;
        bool fallsThrough;
    };
    for (const Case& c : std::vector<Case>{{"both enabled", false, false, false},
                                           {"body's collider off", true, false, true},
                                           {"floor's collider off", false, true, true}}) {
        SCOPED_TRACE(c.name);
        // A fresh start for each case, so the floor and box of the previous one take no part.
        Relaunch();
        GameObject& floor = Floor();
        Rigidbody& box = Box("Box", {0.0f, 2.0f, 0.0f});
        // Switched before the first step, so no contact exists yet; the next test covers switching
        // during one.
        box.GetGameObject().GetComponent<BoxCollider>()->SetEnabled(!c.disableBody);
        floor.GetComponent<BoxCollider>()->SetEnabled(!c.disableFloor);
        // Without a contact the box falls about 11 m in this time, far below the -3 that is
        // checked.
        Seconds(1.5);
        if (c.fallsThrough) {
            EXPECT_LT(box.GetTransform().Position().y, -3.0f);
        } else {
            EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.02f);
        }
    }
}

TEST_F(BodiesTest, ACollisionTurnedOffMidContactLetsGoAndTurnedOnAgainHolds) {
    GameObject& floor = Floor();
    Rigidbody& box = Box("Box", {0.0f, 0.5f, 0.0f});
    Seconds(0.5);
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.02f);
    box.GetGameObject().GetComponent<BoxCollider>()->SetEnabled(false);
    // 0.7 s of fall is about 2.4 m. The box has to be fully below the slab before its collider
    // returns, or it would come back overlapping the floor.
    Steps(35);
    // Clear of the floor slab (its bottom is at -1).
    EXPECT_LT(box.GetTransform().Position().y, -1.5f);

    auto& ledge = scene().CreateGameObject("Ledge");
    ledge.GetTransform().SetPosition({0.0f, -8.0f, 0.0f});
    ledge.AddComponent<BoxCollider>().SetSize({4.0f, 0.2f, 4.0f});
    box.GetGameObject().GetComponent<BoxCollider>()->SetEnabled(true);
    Seconds(2.0);
    // The ledge's centre, half its thickness of 0.2 and half the box's height: -7.4.
    EXPECT_NEAR(box.GetTransform().Position().y, -8.0f + 0.1f + 0.5f, 0.02f);
    EXPECT_NE(floor.GetComponent<BoxCollider>(), nullptr);
}

TEST_F(BodiesTest, IgnoredPairsPassThroughEachOtherAndStillMeetEverythingElse) {
    Floor();
    GameObject& shelf = scene().CreateGameObject("Shelf");
    shelf.GetTransform().SetPosition({0.0f, 2.0f, 0.0f});
    auto& shelfCollider = shelf.AddComponent<BoxCollider>();
    shelfCollider.SetSize({3.0f, 0.2f, 3.0f});

    // At x = -0.8 and 0.8 both boxes are over the 3 m wide shelf with a gap between them, so
    // neither disturbs the other's fall.
    Rigidbody& ignoring = Box("Ignoring", {-0.8f, 3.0f, 0.0f});
    Rigidbody& resting = Box("Resting", {0.8f, 3.0f, 0.0f});
    auto& ignoringCollider = *ignoring.GetGameObject().GetComponent<BoxCollider>();
    Physics::IgnoreCollision(ignoringCollider, shelfCollider);
    // Asked with the two colliders swapped, since an ignored pair has no order.
    EXPECT_TRUE(Physics::GetIgnoreCollision(shelfCollider, ignoringCollider));
    EXPECT_FALSE(Physics::GetIgnoreCollision(shelfCollider,
                                             *resting.GetGameObject().GetComponent<BoxCollider>()));

    Seconds(2.0);
    EXPECT_NEAR(ignoring.GetTransform().Position().y, 0.5f, 0.02f);  // on the floor
    // The shelf's top is at 2.0 + 0.1 = 2.1, and the box's centre lies 0.5 above it.
    EXPECT_NEAR(resting.GetTransform().Position().y, 2.1f + 0.5f, 0.02f);

    // With the pair restored, the same box dropped again from above stays on the shelf.
    Physics::IgnoreCollision(ignoringCollider, shelfCollider, false);
    EXPECT_FALSE(Physics::GetIgnoreCollision(shelfCollider, ignoringCollider));
    ignoring.SetIsKinematic(true);
    ignoring.GetTransform().SetPosition({-0.8f, 3.0f, 0.0f});
    // One step as a kinematic body puts it at its new place. The jump must not be handed over as
    // speed: 2.5 m in 0.02 s would throw the box up at 125 m/s, and it would not be on the shelf 2
    // s later.
    Steps(1);
    ignoring.SetIsKinematic(false);
    Seconds(2.0);
    EXPECT_NEAR(ignoring.GetTransform().Position().y, 2.1f + 0.5f, 0.02f);
}

TEST_F(BodiesTest, AnIgnorePairOutlivesDisablingAndGoesWithTheCollider) {
    Floor();
    Rigidbody& a = Box("A", {0.0f, 0.5f, 0.0f});
    Rigidbody& b = Box("B", {0.0f, 3.0f, 0.0f});
    auto& ca = *a.GetGameObject().GetComponent<BoxCollider>();
    auto& cb = *b.GetGameObject().GetComponent<BoxCollider>();
    ca.SetEnabled(false);
    // Registered while one of the two is disabled; the pair has to be kept until the collider is
    // enabled again.
    Physics::IgnoreCollision(ca, cb);
    ca.SetEnabled(true);
    Seconds(2.0);
    // B fell through A and both lie in the same place on the floor.
    EXPECT_NEAR(b.GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(a.GetTransform().Position().y, 0.5f, 0.05f);

    scene().Destroy(cb);
    Steps(1);
    EXPECT_FALSE(Physics::GetIgnoreCollision(ca, cb));
}

TEST_F(BodiesTest, AnExplosionPushesDynamicBodiesAwayFallingOffWithDistance) {
    Physics::SetGravity({0.0f, 0.0f, 0.0f});
    const glm::vec3 centre(0.0f, 1.0f, 0.0f);
    const float force = 10.0f;
    const float radius = 4.0f;
    struct Target {
        glm::vec3 position;
        float mass;
        bool kinematic;
    };
    std::vector<Target> targets = {{{1.0f, 1.0f, 0.0f}, 1.0f, false},
                                   {{0.0f, 1.0f, -2.0f}, 1.0f, false},
                                   {{0.0f, 4.0f, 0.0f}, 2.0f, false},
                                   {{0.0f, 1.0f, 5.0f}, 1.0f, false},   // beyond the radius
                                   {{-1.0f, 1.0f, 0.0f}, 1.0f, true}};  // kinematic
    std::vector<Rigidbody*> bodies;
    for (size_t i = 0; i < targets.size(); ++i) {
        Rigidbody& body = Ball("Ball" + std::to_string(i), targets[i].position, 0.1f);
        body.SetMass(targets[i].mass);
        body.SetIsKinematic(targets[i].kinematic);
        bodies.push_back(&body);
    }
    // Lets the bodies enter the simulation before they are pushed; with gravity off their
    // velocities are still zero.
    Steps(1);
    for (Rigidbody* body : bodies) {
        body->AddExplosionForce(force, centre, radius);
    }
    for (size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE(i);
        glm::vec3 away = targets[i].position - centre;
        float distance = glm::length(away);
        // The push fades linearly to zero at the radius and is divided by the mass. The three that
        // are reached get 10 * 0.75 = 7.5, 10 * 0.5 = 5 and 10 * 0.25 / 2 = 1.25 m/s.
        float expected = distance < radius && !targets[i].kinematic
                             ? force * (1.0f - distance / radius) / targets[i].mass
                             : 0.0f;
        // Read without a step in between, as the explosion changes the velocity at once.
        glm::vec3 v = bodies[i]->Velocity();
        EXPECT_NEAR(glm::length(v), expected, 1e-4f);
        if (expected > 0.0f) {
            EXPECT_NEAR(glm::dot(glm::normalize(v), glm::normalize(away)), 1.0f, 1e-5f);
            // The push goes through the centre of the body, so it causes no spin.
            EXPECT_EQ(bodies[i]->AngularVelocity(), glm::vec3(0.0f));
        }
    }
    Steps(10);
    EXPECT_GT(bodies[0]->GetTransform().Position().x, 1.0f);
    // An exact comparison: a body beyond the radius must not have moved at all.
    EXPECT_EQ(bodies[3]->GetTransform().Position(), targets[3].position);
}

TEST_F(BodiesTest, AnExplosionRightAfterTheKinematicSwitchReachesTheNewDynamicBody) {
    Physics::SetGravity({0.0f, 0.0f, 0.0f});
    Rigidbody& body = Ball("Ball", {1.0f, 0.0f, 0.0f});
    body.SetIsKinematic(true);
    Steps(2);
    body.SetIsKinematic(false);
    // No step runs between the switch and the explosion, so the body has to count as dynamic
    // already. At half the radius with mass 1 the speed is 4 * (1 - 1 / 2) = 2.
    body.AddExplosionForce(4.0f, {0.0f, 0.0f, 0.0f}, 2.0f);
    EXPECT_NEAR(body.Velocity().x, 2.0f, 1e-4f);
    // Nothing happens for values that would poison the simulation.
    body.AddExplosionForce(std::nanf(""), {0.0f, 0.0f, 0.0f}, 2.0f);
    // A radius of zero would divide by zero in the falloff, so the call must leave the velocity
    // alone.
    body.AddExplosionForce(4.0f, {0.0f, 0.0f, 0.0f}, 0.0f);
    EXPECT_NEAR(body.Velocity().x, 2.0f, 1e-4f);
}

TEST_F(BodiesTest, DynamicBodiesWriteTheirWorldPoseThroughTheirParents) {
    GameObject& rig = scene().CreateGameObject("Rig");
    rig.GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
    rig.GetTransform().SetRotation(Engine::MathUtil::AngleAxis(90.0f, {0, 1, 0}));
    // Rotation and scale on the rig make local and world poses differ, so a world pose written as
    // a local one would show up in the results.
    rig.GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
    Floor();
    GameObject& parent = scene().CreateGameObject("Parent", &rig.GetTransform());
    parent.GetTransform().SetPosition({5.0f, 3.0f, 0.0f});
    parent.AddComponent<Engine::SphereCollider>().SetRadius(0.25f);  // 0.5 m under the rig's scale
    parent.AddComponent<Rigidbody>();
    GameObject& child = scene().CreateGameObject("Child", &parent.GetTransform());
    // A dynamic body below another dynamic body, 2 m away so that they do not touch. Both fall the
    // same distance; if the parent's fall were added to the child's own, the child would end up
    // below the floor.
    child.GetTransform().SetPosition({7.0f, 3.0f, 0.0f});
    child.AddComponent<Engine::SphereCollider>().SetRadius(0.25f);
    child.AddComponent<Rigidbody>();
    Seconds(3.0);
    EXPECT_NEAR(parent.GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(child.GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(parent.GetTransform().Position().x, 5.0f, 0.02f);
    EXPECT_NEAR(child.GetTransform().Position().x, 7.0f, 0.02f);
}

TEST_F(BodiesTest, AStaticColliderFollowsItsTransformAndWakesWhatRestedOnIt) {
    GameObject& shelf = scene().CreateGameObject("Shelf");
    shelf.AddComponent<BoxCollider>().SetSize({2.0f, 0.2f, 2.0f});
    Rigidbody& box = Box("Box", {0.0f, 1.0f, 0.0f});
    Seconds(3.0);
    ASSERT_TRUE(box.IsSleeping());
    // Half the shelf's thickness, 0.1, and half the box's height, 0.5.
    EXPECT_NEAR(box.GetTransform().Position().y, 0.6f, 0.02f);

    shelf.GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
    Steps(1);
    // A sleeping body is not simulated, so without being woken the box would stay in the air where
    // the shelf used to be.
    EXPECT_FALSE(box.IsSleeping());
    Steps(25);
    // 0.5 s of fall takes the box from 0.6 to about -0.63.
    EXPECT_LT(box.GetTransform().Position().y, -0.5f);

    // At its new place it catches what falls there.
    Rigidbody& other = Box("Other", {5.0f, 2.0f, 0.0f});
    Seconds(2.0);
    EXPECT_NEAR(other.GetTransform().Position().y, 0.6f, 0.02f);
}

TEST_F(BodiesTest, AColliderUnderAnotherObjectsRigidbodyStaysStaticAndSaysSo) {
    Floor();
    Rigidbody& body = Ball("Body", {0.0f, 2.0f, 0.0f});
    GameObject& fist = scene().CreateGameObject("Fist", &body.GetTransform());
    fist.GetTransform().SetLocalPosition({3.0f, 0.0f, 0.0f});
    fist.AddComponent<Engine::SphereCollider>().SetRadius(0.1f);
    Seconds(1.0);
    // The count is exactly one although about 50 steps have run, so the warning is not repeated
    // while the setup stays the same.
    EXPECT_EQ(logs.Count(Engine::LogChannel::Warning, "\"Fist\" has no Rigidbody of its own"), 1u);
    EXPECT_NEAR(body.GetTransform().Position().y, 0.25f, 0.02f);
}

TEST_F(BodiesTest, DestroyingBodiesCollidersAndObjectsMidSimulationLeavesTheRestRunning) {
    GameObject& floor = Floor();
    std::vector<Rigidbody*> boxes;
    for (int i = 0; i < 6; ++i) {
        boxes.push_back(&Box("Box" + std::to_string(i), {0.0f, 1.0f + 1.2f * i, 0.0f}));
    }
    Steps(20);
    // Three kinds of removal are requested before a single step, while the boxes are still falling
    // one above another. The pointers to boxes 1 and 2 are not used again after this.
    scene().Destroy(boxes[1]->GetGameObject());  // a whole object
    scene().Destroy(*boxes[2]);                  // its rigidbody: now static
    scene().Destroy(*boxes[3]->GetGameObject().GetComponent<BoxCollider>());  // its shape
    Steps(1);
    boxes[4]->GetGameObject().SetActive(false);
    Seconds(2.0);
    EXPECT_NEAR(boxes[0]->GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_LT(boxes[3]->GetTransform().Position().y, -3.0f);  // no shape: falls through
    float frozen = boxes[4]->GetTransform().Position().y;
    // The box went inactive in mid-air and must resume falling from the height it was left at.
    boxes[4]->GetGameObject().SetActive(true);
    Seconds(1.0);
    EXPECT_LT(boxes[4]->GetTransform().Position().y, frozen);
    EXPECT_GT(boxes[5]->GetTransform().Position().y, 0.4f);
    EXPECT_TRUE(PhysicsTest::Finite(boxes[5]->GetTransform().Position()));

    scene().Destroy(floor);
    Seconds(1.0);
    // Box 0 had been resting on the floor, so removing it must set the box falling again.
    EXPECT_LT(boxes[0]->GetTransform().Position().y, -1.0f);
}

TEST_F(BodiesTest, OutOfRangeValuesAreRefusedWithOneErrorEach) {
    Rigidbody& body = Box("Box", {0.0f, 1.0f, 0.0f});
    auto& capsule = body.GetGameObject().AddComponent<Engine::CapsuleCollider>();
    body.SetMass(-2.0f);
    // A NaN fails both "less than" and "greater than" comparisons, so a check that only looks for
    // values outside the range would let it through.
    body.SetMass(std::nanf(""));
    body.SetLinearDamping(1.5f);
    capsule.SetRadius(0.0f);
    capsule.SetHeight(-1.0f);
    body.GetGameObject().GetComponent<BoxCollider>()->SetSize({1.0f, 0.0f, 1.0f});
    // One error for each of the six refused calls; a refused value leaves the old one in place, as
    // the getters below show.
    EXPECT_EQ(logs.Texts(Engine::LogChannel::Error).size(), 6u);
    EXPECT_TRUE(logs.Contains(
        Engine::LogChannel::Error,
        "Rigidbody: mass must be between 0.0001 and 1000000, got -2; the value is not used"));
    EXPECT_FLOAT_EQ(body.Mass(), 1.0f);
    EXPECT_FLOAT_EQ(body.LinearDamping(), 0.0f);
    EXPECT_FLOAT_EQ(capsule.Radius(), 0.5f);
    EXPECT_FLOAT_EQ(capsule.Height(), 1.0f);
    Steps(5);
    EXPECT_TRUE(PhysicsTest::Finite(body.GetTransform().Position()));

    // A second Rigidbody on the object is not simulated; the first goes on.
    logs.Clear();
    Rigidbody& second = body.GetGameObject().AddComponent<Rigidbody>();
    EXPECT_TRUE(
        logs.Contains(Engine::LogChannel::Error,
                      "Rigidbody: \"Box\" has a Rigidbody already; this one is not simulated"));
    Steps(5);
    EXPECT_EQ(second.Velocity(), glm::vec3(0.0f));
    // 10 steps of gravity in all give about -1.96 m/s, so the first body kept falling after the
    // second component was added.
    EXPECT_LT(body.Velocity().y, -1.0f);
}

}  // namespace
