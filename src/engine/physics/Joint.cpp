/*
 * Keeps a joint's settings and its place in the physics world. Enabling attaches the joint and
 * disabling detaches it; in between, an accepted setting is passed on through Changed(), while at
 * other times it is only stored. OnWake puts the anchor and axis through the same tests as the
 * setters and replaces what fails.
 */
#include "engine/physics/Joint.h"

#include <glm/geometric.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsCheck.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

namespace {

bool VectorInRange(const char* field, const glm::vec3& v) {
    for (int i = 0; i < 3; ++i) {
        if (!PhysicsCheck::InRange("Joint", field, v[i], -PhysicsCheck::MaxLength,
                                   PhysicsCheck::MaxLength)) {
            return false;
        }
    }
    return true;
}

bool AxisUsable(const glm::vec3& axis) {
    if (!VectorInRange("axis", axis)) {
        return false;
    }
    // A zero vector gives no direction. Unit length is not required: (0, 2, 0) passes.
    if (glm::length(axis) < 1e-6f) {
        Log::Error("Joint: axis must not be zero; the value is not used");
        return false;
    }
    return true;
}

}  // namespace

Joint::~Joint() = default;

FieldList<Joint> Joint::Fields() {
    return FieldList<Joint>()
        .Add("_connectedBody", &Joint::_connectedBody)
        .Add("_anchor", &Joint::_anchor)
        .Add("_axis", &Joint::_axis)
        .Add("_enableCollision", &Joint::_enableCollision);
}

void Joint::SetConnectedBody(Rigidbody* body) {
    _connectedBody = body;
    Changed();
}

void Joint::SetAnchor(const glm::vec3& anchor) {
    if (VectorInRange("anchor", anchor)) {
        _anchor = anchor;
        Changed();
    }
}

void Joint::SetAxis(const glm::vec3& axis) {
    if (AxisUsable(axis)) {
        _axis = axis;
        Changed();
    }
}

void Joint::SetEnableCollision(bool enable) {
    _enableCollision = enable;
    Changed();
}

bool Joint::IsConnected() const {
    // _attached comes first because _world is null until the first enabling. An attached joint may
    // still hold nothing, so the world decides.
    return _attached && _world->IsJointConnected(*this);
}

void Joint::OnWake() {
    if (!VectorInRange("anchor", _anchor)) {
        _anchor = glm::vec3(0.0f);
    }
    if (!AxisUsable(_axis)) {
        _axis = glm::vec3(1.0f, 0.0f, 0.0f);
    }
}

void Joint::OnEnable() {
    if (!_world) {
        _world = PhysicsWorld::Current();
    }
    _world->AttachJoint(*this);
    _attached = true;
}

void Joint::OnDisable() {
    // _world stays set after detaching, so only the flag tells whether there is something to
    // detach.
    if (_attached) {
        _world->DetachJoint(*this);
        _attached = false;
    }
}

void Joint::Changed() {
    if (_attached) {
        _world->JointChanged(*this);
    }
}

}  // namespace Engine
