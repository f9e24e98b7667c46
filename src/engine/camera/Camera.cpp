/*
 * Keeps the enabled cameras in per-scene lists that OnEnable and OnDisable update, so the main
 * camera is simply the front entry, and derives a compass heading from the object's pose.
 */
#include "engine/camera/Camera.h"

#include <cmath>
#include <vector>

#include <glm/trigonometric.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/core/EnabledList.h"
#include "engine/core/Transform.h"

namespace Engine {

namespace {

const bool kCameraRegistered = ComponentRegistry::Register<Camera>("Camera");

using Live = EnabledList<Camera>;

}  // namespace

FieldList<Camera> Camera::Fields() {
    return FieldList<Camera>()
        .Add("_fieldOfView", &Camera::_fieldOfView)
        .Add("_nearClipPlane", &Camera::_nearClipPlane)
        .Add("_farClipPlane", &Camera::_farClipPlane);
}

Camera* Camera::Main(const Scene& scene) {
    const std::vector<Camera*>& cameras = Live::In(scene);
    return cameras.empty() ? nullptr : cameras.front();
}

Camera* Camera::Main() {
    const Scene* scene = Scene::TryCurrent();
    return scene != nullptr ? Main(*scene) : nullptr;
}

float Camera::Yaw() const {
    glm::vec3 heading = GetTransform().Forward();
    // The limit is on the squared length, so a horizontal part shorter than 0.0001 counts as
    // vertical; atan2 would give an unstable angle there.
    if (heading.x * heading.x + heading.z * heading.z < 1e-8f) {
        // Looking straight down (or up), the top of the view shows the heading.
        heading = heading.y < 0.0f ? GetTransform().Up() : -GetTransform().Up();
    }
    // Looking along -X gives -90, which becomes 270.
    float degrees = glm::degrees(std::atan2(heading.x, heading.z));
    return degrees < 0.0f ? degrees + 360.0f : degrees;
}

void Camera::OnEnable() {
    Live::Add(*this);
}

void Camera::OnDisable() {
    Live::Remove(*this);
}

}  // namespace Engine
