#pragma once

#include <glm/vec3.hpp>

#include "engine/assets/FieldList.h"
#include "engine/physics/Joint.h"

namespace Engine {

// A ball joint with limits (a shoulder, a hip, a neck): the body twists about
// Axis() by at most `_twistLimit` degrees either way, and Axis() swings within
// a cone of `_swing1Limit` degrees about `_swingAxis` and `_swing2Limit` degrees
// about the third axis. Limits are 0..180, relative to the pose where the joint
// first connected.
class ConeTwistJoint : public Joint {
public:
    static FieldList<ConeTwistJoint> Fields();

    const glm::vec3& SwingAxis() const { return _swingAxis; }
    void SetSwingAxis(const glm::vec3& axis);
    float Swing1Limit() const { return _swing1Limit; }
    float Swing2Limit() const { return _swing2Limit; }
    float TwistLimit() const { return _twistLimit; }
    void SetLimits(float swing1, float swing2, float twist);

    std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b,
                                                      const btTransform& frameInA,
                                                      const btTransform& frameInB) const override;
    glm::vec3 SecondaryAxis() const override { return _swingAxis; }

protected:
    void OnWake() override;

private:
    glm::vec3 _swingAxis{0.0f, 0.0f, 1.0f};
    float _swing1Limit = 45.0f;
    float _swing2Limit = 45.0f;
    float _twistLimit = 45.0f;
};

}  // namespace Engine
