#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/assets/FieldList.h"
#include "engine/camera/CameraPose.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace Engine {

class Transform;

// A camera placement that the main camera's brain moves to while it is live.
// The live one is the enabled virtual camera on an active object with the
// highest priority; among equals, the one enabled last. So a scene switches
// cameras by activating the object of the one it wants.
class VirtualCamera : public Component {
public:
    static FieldList<VirtualCamera> Fields();

    // Empty when no virtual camera is enabled.
    static VirtualCamera* Live();

    int Priority() const { return _priority; }
    void SetPriority(int priority) { _priority = priority; }
    // With a follow target the camera sits at the target plus the offset (world
    // axes); with a look-at target it faces it. Otherwise its own pose counts.
    Transform* Follow() const { return _follow.Get(); }
    void SetFollow(Transform* target) { _follow = target; }
    Transform* LookAt() const { return _lookAt.Get(); }
    void SetLookAt(Transform* target) { _lookAt = target; }
    const glm::vec3& FollowOffset() const { return _followOffset; }
    void SetFollowOffset(const glm::vec3& offset) { _followOffset = offset; }
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    // The vertical lens on a 16:9 screen held sideways; 0 keeps FieldOfView.
    // A wide screen shows the same height of the scene much smaller, so it asks
    // for a narrower lens. Between square and 16:9 the two blend; wider screens
    // keep the sideways one.
    float SidewaysFieldOfView() const { return _sidewaysFieldOfView; }
    void SetSidewaysFieldOfView(float degrees) { _sidewaysFieldOfView = degrees; }
    // The lens for a screen of that width over height.
    float FieldOfViewFor(float aspect) const;

    // The pose it asks of the main camera now.
    CameraPose State() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int _priority = 10;
    Handle<Transform> _follow;
    Handle<Transform> _lookAt;
    glm::vec3 _followOffset{0.0f};
    float _fieldOfView = 60.0f;
    float _sidewaysFieldOfView = 0.0f;
    // Order of enabling, which breaks ties of priority.
    uint64_t _enabledStamp = 0;
};

}  // namespace Engine
