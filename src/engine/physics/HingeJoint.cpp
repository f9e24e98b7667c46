#include "engine/physics/HingeJoint.h"

#include <btBulletDynamicsCommon.h>

#include <glm/trigonometric.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsCheck.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

namespace {

bool LimitsUsable(float min, float max) {
    if (!PhysicsCheck::InRange("HingeJoint", "min", min, -180.0f, 180.0f) ||
        !PhysicsCheck::InRange("HingeJoint", "max", max, -180.0f, 180.0f)) {
        return false;
    }
    if (min > max) {
        Log::Error("HingeJoint: min must not be above max; the limits are not used");
        return false;
    }
    return true;
}

// Bullet turns a hinge about its frames' Z axis; the joint's frames carry the
// axis in X. Columns (Y, Z, X) keep the frame right-handed.
btTransform AxisToZ(const btTransform& frame) {
    btMatrix3x3 permute(0, 0, 1, 1, 0, 0, 0, 1, 0);
    return btTransform(frame.getBasis() * permute, frame.getOrigin());
}

}  // namespace

FieldList<HingeJoint> HingeJoint::Fields() {
    return FieldList<HingeJoint>()
        .Include(Joint::Fields())
        .Add("_useLimits", &HingeJoint::_useLimits)
        .Add("_min", &HingeJoint::_min)
        .Add("_max", &HingeJoint::_max);
}

void HingeJoint::SetLimits(bool useLimits, float min, float max) {
    if (LimitsUsable(min, max)) {
        _useLimits = useLimits;
        _min = min;
        _max = max;
        Changed();
    }
}

float HingeJoint::Angle() const {
    auto* hinge = dynamic_cast<btHingeConstraint*>(PhysicsWorld::ConstraintOf(*this));
    return hinge != nullptr ? -glm::degrees(static_cast<float>(hinge->getHingeAngle())) : 0.0f;
}

std::unique_ptr<btTypedConstraint> HingeJoint::MakeConstraint(btRigidBody& a, btRigidBody& b,
                                                              const btTransform& frameInA,
                                                              const btTransform& frameInB) const {
    auto hinge =
        std::make_unique<btHingeConstraint>(a, b, AxisToZ(frameInA), AxisToZ(frameInB), false);
    // Bullet measures the connected body's turn relative to this one: the
    // opposite sign of the joint's angle.
    if (_useLimits) {
        hinge->setLimit(glm::radians(-_max), glm::radians(-_min));
    }
    return hinge;
}

glm::vec3 HingeJoint::SecondaryAxis() const {
    // Any perpendicular will do; the world picks one when this is parallel.
    return {0.0f, 1.0f, 0.0f};
}

void HingeJoint::OnWake() {
    Joint::OnWake();
    if (!LimitsUsable(_min, _max)) {
        _useLimits = false;
        _min = 0.0f;
        _max = 0.0f;
    }
}

namespace {
const bool kHingeJointRegistered = ComponentRegistry::Register<HingeJoint>("HingeJoint");
}

}  // namespace Engine
