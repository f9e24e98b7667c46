/*
 * Builds thin rods hung from hinge and cone-twist joints, sets them spinning and compares the
 * joint's behaviour with angles worked out from the rods' own transforms. The joints connect
 * during a step, so the tests step before they check the connection, and the spinning tests set
 * the spin only after that. The pose at that moment is the zero from which the hinge angle counts.
 * Other tests destroy the connected body or rebuild the rod's body while the joint is in use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/math/MathUtil.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/physics/Rigidbody.h"

namespace {

using Engine::BoxCollider;
using Engine::GameObject;
using Engine::Rigidbody;
using Engine::MathUtil::SignedAngle;
using PhysicsTest::PhysicsFixture;

// Supplies the rod that the tests below hang up and the direction it points in.
class JointsTest : public PhysicsFixture {
protected:
    // A 1 m rod of 1 kg hanging from `pivot` along -Y, its anchor at its top.
    Rigidbody& Rod(const glm::vec3& pivot) {
        GameObject& rod = scene().CreateGameObject("Rod");
        // The box is 1 m tall and centred on its object, so the object sits half a metre below the
        // pivot. For a pivot at y = 2 the centre is at 1.5, and the local point (0, 0.5, 0) falls
        // exactly on the pivot, which is why the tests use it as the anchor.
        rod.GetTransform().SetPosition(pivot - glm::vec3(0.0f, 0.5f, 0.0f));
        rod.AddComponent<BoxCollider>().SetSize({0.1f, 1.0f, 0.1f});
        return rod.AddComponent<Rigidbody>();
    }

    // Turns the rod's own -Y into world space. A rod that hangs straight gives (0, -1, 0), the
    // zero direction for the angles measured below.
    static glm::vec3 Down(const Rigidbody& body) {
        return body.GetTransform().Rotation() * glm::vec3(0.0f, -1.0f, 0.0f);
    }
};

TEST_F(JointsTest, AHingeKeepsItsAngleWithinItsLimitsAfterManySteps) {
    struct Case {
        float min;
        float max;
        float spin;  // radians per second about the hinge axis at the start
        // The limit, in degrees, that the spin should drive the rod into.
        float reaches;
    };
    for (const Case& c : std::vector<Case>{{-30.0f, 20.0f, 8.0f, 20.0f},
                                           {-30.0f, 20.0f, -8.0f, -30.0f},
                                           {0.0f, 90.0f, -6.0f, 0.0f},
                                           {-90.0f, 0.0f, 8.0f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " spin " << c.spin);
        // Each case starts in a fresh engine, so no rod or joint from the case before can touch
        // this one.
        Relaunch();
        Rigidbody& rod = Rod({0.0f, 2.0f, 0.0f});
        auto& hinge = rod.GetGameObject().AddComponent<Engine::HingeJoint>();
        hinge.SetAnchor({0.0f, 0.5f, 0.0f});
        hinge.SetAxis({0.0f, 0.0f, 1.0f});
        hinge.SetLimits(true, c.min, c.max);
        // Connects the joint while the rod still hangs straight, which makes that pose angle zero.
        // Setting the spin before this step would move the rod first.
        Steps(1);
        ASSERT_TRUE(hinge.IsConnected());
        rod.SetAngularVelocity({0.0f, 0.0f, c.spin});
        float lowest = 0.0f;
        float highest = 0.0f;
        for (int i = 0; i < 500; ++i) {
            Steps(1);
            // Measured from the transform about the hinge's axis, so it checks the joint's own
            // Angle() without relying on it.
            float angle = SignedAngle({0, -1, 0}, Down(rod), {0, 0, 1});
            EXPECT_NEAR(hinge.Angle(), angle, 0.5f);
            lowest = std::min(lowest, angle);
            highest = std::max(highest, angle);
        }
        // Limits are soft by a step: a body turning at the limit goes on for that step.
        EXPECT_GE(lowest, c.min - 3.0f);
        EXPECT_LE(highest, c.max + 3.0f);
        // A positive spin must run into the upper limit and a negative one into the lower. With 8
        // rad/s and -30..20 the highest angle must come near 20. Without this check a rod that
        // hardly moved would pass the two bounds above.
        EXPECT_NEAR(c.spin > 0 ? highest : lowest, c.reaches, 3.0f);
        // The pivot stays where it was.
        EXPECT_NEAR(glm::distance(rod.GetTransform().TransformPoint({0.0f, 0.5f, 0.0f}),
                                  glm::vec3(0.0f, 2.0f, 0.0f)),
                    0.0f, 0.01f);
    }
}

TEST_F(JointsTest, AConeTwistJointKeepsSwingAndTwistWithinTheirLimits) {
    Rigidbody& rod = Rod({0.0f, 2.0f, 0.0f});
    auto& cone = rod.GetGameObject().AddComponent<Engine::ConeTwistJoint>();
    cone.SetAnchor({0.0f, 0.5f, 0.0f});
    cone.SetAxis({0.0f, -1.0f, 0.0f});
    cone.SetSwingAxis({1.0f, 0.0f, 0.0f});
    cone.SetLimits(30.0f, 30.0f, 20.0f);
    Steps(1);
    ASSERT_TRUE(cone.IsConnected());
    // Spins about all three axes at once, so that swing and twist are both driven towards their
    // limits.
    rod.SetAngularVelocity({6.0f, 9.0f, 4.0f});
    float swing = 0.0f;
    float twist = 0.0f;
    for (int i = 0; i < 400; ++i) {
        Steps(1);
        glm::quat q = rod.GetTransform().Rotation();
        swing = std::max(swing, Engine::MathUtil::Angle({0, -1, 0}, Down(rod)));
        // Twist: the turn left once the swing is taken out.
        glm::quat swingOnly = glm::rotation(glm::vec3(0, -1, 0), Down(rod));
        // The rotation is the twist followed by the swing, q = swingOnly * twistOnly, so
        // multiplying by the inverse swing from the left leaves the twist. How far that turns the
        // X axis about the rod's axis is the twist angle.
        glm::quat twistOnly = glm::inverse(swingOnly) * q;
        twist = std::max(
            twist, std::abs(SignedAngle({1, 0, 0}, twistOnly * glm::vec3(1, 0, 0), {0, -1, 0})));
    }
    // The upper bounds are the limits of 30 and 20 degrees plus 3 for softness. The lower bounds
    // prove that the rod really swung and twisted, since a rod that stood still would keep within
    // its limits too.
    EXPECT_LE(swing, 33.0f);
    EXPECT_GT(swing, 20.0f);
    EXPECT_LE(twist, 23.0f);
    EXPECT_GT(twist, 10.0f);
}

TEST_F(JointsTest, AJointLetsGoWhenItsConnectedBodyIsDestroyedAndHangsNothingInTheAir) {
    Rigidbody& upper = Rod({0.0f, 3.0f, 0.0f});
    // A kinematic body does not fall, so it holds the lower rod up. Its bottom end is at y = 2,
    // right at the lower rod's pivot.
    upper.SetIsKinematic(true);
    Rigidbody& lower = Rod({0.0f, 2.0f, 0.0f});
    auto& hinge = lower.GetGameObject().AddComponent<Engine::HingeJoint>();
    hinge.SetConnectedBody(&upper);
    hinge.SetAnchor({0.0f, 0.5f, 0.0f});
    Steps(50);
    ASSERT_TRUE(hinge.IsConnected());
    EXPECT_NEAR(lower.GetTransform().Position().y, 1.5f, 0.01f);

    scene().Destroy(upper.GetGameObject());
    // Half a second of free fall drops the rod by about 1.2 m, from 1.5 to below 0.5, at nearly 5
    // m/s. A joint that still held the rod to a point in the air would fail both bounds.
    Steps(25);
    EXPECT_FALSE(hinge.IsConnected());
    EXPECT_EQ(hinge.ConnectedBody(), nullptr);
    EXPECT_LT(lower.GetTransform().Position().y, 0.5f);
    EXPECT_LT(lower.Velocity().y, -4.0f);
}

TEST_F(JointsTest, RebuildingABodyKeepsTheJointsZeroAngle) {
    Rigidbody& rod = Rod({0.0f, 2.0f, 0.0f});
    auto& hinge = rod.GetGameObject().AddComponent<Engine::HingeJoint>();
    hinge.SetAnchor({0.0f, 0.5f, 0.0f});
    hinge.SetAxis({0.0f, 0.0f, 1.0f});
    Steps(1);
    rod.SetAngularVelocity({0.0f, 0.0f, 5.0f});
    Steps(5);
    float before = hinge.Angle();
    // The angle must be well away from zero here. Otherwise a rebuild that took the current pose
    // as its new zero would go unnoticed.
    ASSERT_GT(before, 5.0f);
    // A collider off and a second one on move the centre of mass; the frame stays.
    rod.GetGameObject().GetComponent<BoxCollider>()->SetEnabled(false);
    auto& weight = rod.GetGameObject().AddComponent<BoxCollider>();
    weight.SetCenter({0.0f, -0.4f, 0.0f});
    weight.SetSize({0.3f, 0.2f, 0.3f});
    // Being kinematic holds the rod still during the rebuild, so the angle may differ by only 0.5
    // degrees. Once it is dynamic again it moves within the step, hence the wider 2 degrees below.
    rod.SetIsKinematic(true);
    Steps(1);
    EXPECT_NEAR(hinge.Angle(), before, 0.5f);
    rod.SetIsKinematic(false);
    Steps(1);
    EXPECT_NEAR(hinge.Angle(), before, 2.0f);
    // Long enough for the swing to die down. The new weight is centred on the rod's long axis, so
    // the rod's resting pose is still straight down.
    Seconds(10.0);
    // It hangs straight again at the old zero.
    EXPECT_NEAR(hinge.Angle(), 0.0f, 1.0f);
    EXPECT_NEAR(glm::distance(rod.GetTransform().TransformPoint({0.0f, 0.5f, 0.0f}),
                              glm::vec3(0.0f, 2.0f, 0.0f)),
                0.0f, 0.01f);
}

}  // namespace
