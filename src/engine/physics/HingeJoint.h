#pragma once

#include "engine/assets/FieldList.h"
#include "engine/physics/Joint.h"

namespace Engine {

// One rotation about Axis() (a knee, an elbow). The angle is this body's turn
// relative to the connected body about the axis, right-handed, in degrees, 0
// where the joint first connected; with `_useLimits` it stays within
// [`_min`, `_max`] (each within -180..180).
class HingeJoint : public Joint {
public:
    static FieldList<HingeJoint> Fields();

    bool UseLimits() const { return _useLimits; }
    float Min() const { return _min; }
    float Max() const { return _max; }
    void SetLimits(bool useLimits, float min, float max);

    // The current angle in degrees; 0 while not connected.
    float Angle() const;

    std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b,
                                                      const btTransform& frameInA,
                                                      const btTransform& frameInB) const override;
    glm::vec3 SecondaryAxis() const override;

protected:
    void OnWake() override;

private:
    bool _useLimits = false;
    float _min = 0.0f;
    float _max = 0.0f;
};

}  // namespace Engine
