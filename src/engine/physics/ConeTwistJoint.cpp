/*
 * Guards the swing axis and the three angle limits of a cone-twist joint and turns them into a
 * Bullet constraint. The setters store a value only once it passes its range check, then call
 * Changed() so that the constraint is made again. Fields() exposes the members directly, past the
 * setters, so OnWake checks them once more and falls back to the defaults.
 */
#include "engine/physics/ConeTwistJoint.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/physics/PhysicsCheck.h"

namespace Engine {

namespace {

bool LimitInRange(const char* field, float degrees) {
    return PhysicsCheck::InRange("ConeTwistJoint", field, degrees, 0.0f, 180.0f);
}

bool SwingAxisUsable(const glm::vec3& axis) {
    // A zero axis, or one parallel to Axis(), passes: FrameBasis in the world then picks a
    // perpendicular itself.
    for (int i = 0; i < 3; ++i) {
        if (!PhysicsCheck::InRange("ConeTwistJoint", "swing axis", axis[i], -1e4f, 1e4f)) {
            return false;
        }
    }
    return true;
}

}  // namespace

FieldList<ConeTwistJoint> ConeTwistJoint::Fields() {
    return FieldList<ConeTwistJoint>()
        .Include(Joint::Fields())
        .Add("_swingAxis", &ConeTwistJoint::_swingAxis)
        .Add("_swing1Limit", &ConeTwistJoint::_swing1Limit)
        .Add("_swing2Limit", &ConeTwistJoint::_swing2Limit)
        .Add("_twistLimit", &ConeTwistJoint::_twistLimit);
}

void ConeTwistJoint::SetSwingAxis(const glm::vec3& axis) {
    if (SwingAxisUsable(axis)) {
        _swingAxis = axis;
        Changed();
    }
}

void ConeTwistJoint::SetLimits(float swing1, float swing2, float twist) {
    // All three are checked before one is stored, so a bad value leaves the old set whole.
    if (LimitInRange("swing 1 limit", swing1) && LimitInRange("swing 2 limit", swing2) &&
        LimitInRange("twist limit", twist)) {
        _swing1Limit = swing1;
        _swing2Limit = swing2;
        _twistLimit = twist;
        Changed();
    }
}

std::unique_ptr<btTypedConstraint> ConeTwistJoint::MakeConstraint(
    btRigidBody& a, btRigidBody& b, const btTransform& frameInA,
    const btTransform& frameInB) const {
    // Bullet twists about the frames' X and swings about Z (span 1) and Y (span 2).
    auto cone = std::make_unique<btConeTwistConstraint>(a, b, frameInA, frameInB);
    // Bullet takes the spans in radians, to either side: 45 degrees becomes about 0.785.
    cone->setLimit(glm::radians(_swing1Limit), glm::radians(_swing2Limit),
                   glm::radians(_twistLimit));
    return cone;
}

void ConeTwistJoint::OnWake() {
    Joint::OnWake();
    // Each value falls back alone: a twist limit of 200 becomes 45 while valid swing limits stay.
    if (!SwingAxisUsable(_swingAxis)) {
        _swingAxis = glm::vec3(0.0f, 0.0f, 1.0f);
    }
    if (!LimitInRange("swing 1 limit", _swing1Limit)) {
        _swing1Limit = 45.0f;
    }
    if (!LimitInRange("swing 2 limit", _swing2Limit)) {
        _swing2Limit = 45.0f;
    }
    if (!LimitInRange("twist limit", _twistLimit)) {
        _twistLimit = 45.0f;
    }
}

namespace {
const bool kConeTwistJointRegistered =
    ComponentRegistry::Register<ConeTwistJoint>("ConeTwistJoint");
}

}  // namespace Engine
