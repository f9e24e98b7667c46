#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "engine/assets/FieldList.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace Engine {

class PhysicsWorld;
class Rigidbody;

// Holds the Rigidbody on its own object to `_connectedBody` (or to the world
// when none is set) at `_anchor`, a point in its own object's frame. The joint's
// frame is taken when it first connects: the bodies' relative pose then is the
// joint's zero angle, and it is kept when the bodies are rebuilt (a kinematic
// switch, colliders turned on). Connected bodies do not collide with each other
// unless `_enableCollision`. When either body goes away the joint lets go and
// does not re-attach to the world.
class Joint : public Component {
public:
    ~Joint() override;

    static FieldList<Joint> Fields();

    Rigidbody* ConnectedBody() const { return _connectedBody.Get(); }
    void SetConnectedBody(Rigidbody* body);
    const glm::vec3& Anchor() const { return _anchor; }
    void SetAnchor(const glm::vec3& anchor);
    // The joint's main axis in its own object's frame.
    const glm::vec3& Axis() const { return _axis; }
    void SetAxis(const glm::vec3& axis);
    bool EnableCollision() const { return _enableCollision; }
    void SetEnableCollision(bool enable);

    // Whether the joint holds its bodies now.
    bool IsConnected() const;

    // Makes the constraint between the connected body (a) and this one (b); the
    // frames are in each body's centre-of-mass frame, with X along Axis() and Z
    // along SecondaryAxis().
    virtual std::unique_ptr<btTypedConstraint> MakeConstraint(
        btRigidBody& a, btRigidBody& b, const btTransform& frameInA,
        const btTransform& frameInB) const = 0;
    // The axis that completes the joint's frame; it is made perpendicular to Axis().
    virtual glm::vec3 SecondaryAxis() const = 0;

protected:
    void OnWake() override;
    void OnEnable() override;
    void OnDisable() override;

    // A setting changed: the constraint is made again before the next step,
    // framed afresh from the bodies' poses then.
    void Changed();

private:
    friend class PhysicsWorld;

    Handle<Rigidbody> _connectedBody;
    glm::vec3 _anchor{0.0f};
    glm::vec3 _axis{1.0f, 0.0f, 0.0f};
    bool _enableCollision = false;
    std::shared_ptr<PhysicsWorld> _world;
    bool _attached = false;
};

}  // namespace Engine
