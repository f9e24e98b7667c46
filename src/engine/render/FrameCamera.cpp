/*
 * Turns a camera pose and clip settings into view and projection matrices, first replacing
 * non-finite settings with defaults and then limiting them to usable ranges. The pose's position
 * and rotation are used as given.
 */
#include "engine/render/FrameCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine::Render {
namespace {

float Sound(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

}  // namespace

FrameCamera FrameCamera::From(const CameraPose& pose, float nearClipPlane, float farClipPlane,
                              float aspect) {
    FrameCamera camera;
    camera.nearClipPlane = std::max(Sound(nearClipPlane, 0.3f), 1e-4f);
    // The projection divides by far minus near, so far is kept at least a thousandth beyond near:
    // near 10 with far 5 gives about 10.01.
    camera.farClipPlane =
        std::max(Sound(farClipPlane, 1000.0f), camera.nearClipPlane * (1.0f + 1e-3f));
    const float fieldOfView = std::clamp(Sound(pose.fieldOfView, 60.0f), 1.0f, 179.0f);
    const float finiteAspect = Sound(aspect, 1.0f);
    const float soundAspect = finiteAspect > 0.0f ? finiteAspect : 1.0f;
    camera.projection = glm::perspective(glm::radians(fieldOfView), soundAspect,
                                         camera.nearClipPlane, camera.farClipPlane);
    // The pose looks along its +Z; OpenGL's eye space looks along -Z.
    const glm::vec3 forward = pose.rotation * glm::vec3{0.0f, 0.0f, 1.0f};
    // Taking up from the pose keeps its roll, and it stays perpendicular to forward even when
    // looking straight down.
    const glm::vec3 up = pose.rotation * glm::vec3{0.0f, 1.0f, 0.0f};
    camera.view = glm::lookAt(pose.position, pose.position + forward, up);
    return camera;
}

}  // namespace Engine::Render
