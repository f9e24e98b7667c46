/*
 * Keeps a shared list of enabled cameras, which OnEnable and OnDisable maintain and Main reads
 * from the front, and works out a camera's compass heading from its transform.
 */
#include "engine/camera/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/trigonometric.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"

namespace Engine {

namespace {

const bool kRegistered = ComponentRegistry::Register<Camera>("Camera");

std::vector<Camera*>& EnabledCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

// The list holds raw pointers, so a reset empties it to keep none from the state before.
const bool kResetRegistered = StaticState::RegisterReset([] { EnabledCameras().clear(); });

}  // namespace

FieldList<Camera> Camera::Fields() {
    return FieldList<Camera>()
        .Add("_fieldOfView", &Camera::_fieldOfView)
        .Add("_nearClipPlane", &Camera::_nearClipPlane)
        .Add("_farClipPlane", &Camera::_farClipPlane);
}

Camera* Camera::Main() {
    return EnabledCameras().empty() ? nullptr : EnabledCameras().front();
}

float Camera::Yaw() const {
    glm::vec3 heading = GetTransform().Forward();
    if (heading.x * heading.x + heading.z * heading.z < 1e-8f) {
        // Looking straight down (or up), the top of the view shows the heading.
        heading = heading.y < 0.0f ? GetTransform().Up() : -GetTransform().Up();
    }
    float degrees = glm::degrees(std::atan2(heading.x, heading.z));
    // atan2 gives -180..180, so a camera facing -X comes out as -90 and becomes 270.
    return degrees < 0.0f ? degrees + 360.0f : degrees;
}

void Camera::OnEnable() {
    EnabledCameras().push_back(this);
}

void Camera::OnDisable() {
    auto& cameras = EnabledCameras();
    // remove keeps the others in order, so when the front camera goes, Main returns the next one
    // enabled.
    cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

}  // namespace Engine
