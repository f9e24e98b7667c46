/*
 * Loads a prefab whose physics values are of the right type but out of range, and checks that each
 * is refused by itself while the rest of the object still loads. The error log is checked first,
 * then the values the components kept, and last the simulation, which must run on without
 * producing broken positions.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using Engine::GameObject;
using Engine::LogChannel;
using Engine::Rigidbody;
using PhysicsTest::PhysicsFixture;

using HostileDataTest = PhysicsFixture;

// Looks at direct children only. Throwing on a missing name makes GoogleTest fail the test with
// that name, and callers can use the result without a null check.
GameObject& ChildNamed(const GameObject& root, const std::string& name) {
    for (Engine::Transform* child : root.GetTransform().Children()) {
        if (child->GetGameObject().Name() == name) {
            return child->GetGameObject();
        }
    }
    throw std::runtime_error("no child " + name);
}

// Values that fit their field's type but not the simulation (a negative mass, a
// zero radius, a 100 km ball, a joint to itself) are each refused with one error
// line; the component keeps its default, and the simulation stays finite.
TEST_F(HostileDataTest, ValuesTheSimulationCannotTakeFallBackToDefaultsWithOneErrorEach) {
    GameObject* root = Engine::Assets::Instantiate("Physics/Hostile");
    ASSERT_NE(root, nullptr);
    std::vector<std::string> errors = logs.Texts(LogChannel::Error);
    for (const char* expected :
         {"BoxCollider: size must be between", "Rigidbody: linear damping must be between",
          "Rigidbody: angular damping must be between", "CapsuleCollider: radius must be between",
          "CapsuleCollider: height must be between", "Collider: center must be between",
          "Joint: axis must not be zero", "HingeJoint: min must not be above max",
          "SphereCollider: radius must be between", "ConeTwistJoint: swing 1 limit must be between",
          "ConeTwistJoint: twist limit must be between", "Joint: anchor must be between"}) {
        // Each message must appear exactly once, so a value reported twice fails as well as one
        // that is missed.
        EXPECT_EQ(logs.Count(LogChannel::Error, expected), 1u) << expected;
    }
    EXPECT_EQ(logs.Count(LogChannel::Error, "Rigidbody: mass must be between"), 2u);
    // The twelve messages above plus two about mass make 14; the total catches errors the list
    // does not name.
    EXPECT_EQ(errors.size(), 14u) << testing::PrintToString(errors);

    GameObject& heavy = ChildNamed(*root, "Heavy");
    EXPECT_FLOAT_EQ(heavy.GetComponent<Rigidbody>()->Mass(), 1.0f);
    EXPECT_FLOAT_EQ(heavy.GetComponent<Engine::CapsuleCollider>()->Radius(), 0.5f);
    EXPECT_EQ(heavy.GetComponent<Engine::CapsuleCollider>()->Center(), glm::vec3(0.0f));
    // Since min was above max, the limits as a whole stay off, rather than one end being adjusted.
    EXPECT_FALSE(heavy.GetComponent<Engine::HingeJoint>()->UseLimits());
    GameObject& twisted = ChildNamed(*root, "Twisted");
    EXPECT_FLOAT_EQ(twisted.GetComponent<Engine::SphereCollider>()->Radius(), 0.5f);
    EXPECT_FLOAT_EQ(twisted.GetComponent<Engine::ConeTwistJoint>()->Swing1Limit(), 45.0f);
    EXPECT_EQ(ChildNamed(*root, "Floor").GetComponent<Engine::BoxCollider>()->Size(),
              glm::vec3(1.0f));

    // Gives a bad value that slipped through time to spread into the positions, where it would
    // show as infinite or NaN.
    Seconds(2.0);
    // A joint to its own body holds nothing.
    EXPECT_FALSE(heavy.GetComponent<Engine::HingeJoint>()->IsConnected());
    for (GameObject* object : {&heavy, &twisted}) {
        EXPECT_TRUE(PhysicsTest::Finite(object->GetTransform().Position()));
    }
}

}  // namespace
