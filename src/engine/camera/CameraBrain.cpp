#include "engine/camera/CameraBrain.h"

#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraShake.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/loop/Time.h"
#include "engine/math/MathUtil.h"

namespace Engine {

namespace {

const bool kCameraBrainRegistered = ComponentRegistry::Register<CameraBrain>("CameraBrain");

constexpr float kDoneWithin = 1e-4f;

CameraPose Mix(const CameraPose& from, const CameraPose& to, float weight) {
    CameraPose pose;
    pose.position = glm::mix(from.position, to.position, weight);
    pose.rotation = glm::slerp(from.rotation, to.rotation, weight);
    pose.fieldOfView = glm::mix(from.fieldOfView, to.fieldOfView, weight);
    return pose;
}

// Between two cameras that look at the same point, the camera swings round that
// point (direction by the shorter arc, distance in step) instead of cutting the
// straight line between them, which can run through the very things both look
// at. It keeps facing the point, easing out of whatever way the first camera
// looked off it.
CameraPose Orbit(const CameraPose& from, const CameraPose& to, float weight,
                 const glm::vec3& pivot) {
    const glm::vec3 fromOffset = from.position - pivot;
    const glm::vec3 toOffset = to.position - pivot;
    const float fromDistance = glm::length(fromOffset);
    const float toDistance = glm::length(toOffset);
    constexpr float kClose = 1e-3f;
    if (fromDistance < kClose || toDistance < kClose) {
        return Mix(from, to, weight);
    }
    const glm::vec3 a = fromOffset / fromDistance;
    const glm::vec3 b = toOffset / toDistance;
    const float angle = std::acos(glm::clamp(glm::dot(a, b), -1.0f, 1.0f));
    glm::vec3 direction;
    if (angle < 1e-4f || angle > 3.1415f) {
        // The same side, or exactly opposite sides with no one arc between them.
        direction = glm::normalize(glm::mix(a, b, weight) + glm::vec3(0.0f, 1e-6f, 0.0f));
    } else {
        const float s = std::sin(angle);
        direction = (std::sin((1.0f - weight) * angle) * a + std::sin(weight * angle) * b) / s;
    }
    CameraPose pose;
    pose.position = pivot + direction * glm::mix(fromDistance, toDistance, weight);
    const glm::quat lookFrom = MathUtil::LookRotation(-fromOffset);
    const glm::quat lookNow = MathUtil::LookRotation(pivot - pose.position);
    const glm::quat away = glm::inverse(lookFrom) * from.rotation;
    pose.rotation = lookNow * glm::slerp(away, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), weight);
    pose.fieldOfView = glm::mix(from.fieldOfView, to.fieldOfView, weight);
    return pose;
}

}  // namespace

FieldList<CameraBrain> CameraBrain::Fields() {
    return FieldList<CameraBrain>().Add("_defaultBlend", &CameraBrain::_defaultBlend);
}

float CameraBrain::BlendWeight() const {
    return _blending ? _defaultBlend.Weight(_elapsed) : 1.0f;
}

void CameraBrain::OnLateUpdate() {
    VirtualCamera* live = VirtualCamera::Live();
    if (live != _live.Get()) {
        // The handle of a camera destroyed since reads as none, so whether a
        // camera was followed is kept apart: only then is there a pose to leave.
        _live = live;
        _blending = live != nullptr && _following && !_defaultBlend.IsCut() && !_cutNext;
        _cutNext = false;
        _elapsed = 0.0f;
        _from = _applied;
    } else if (_blending) {
        _elapsed += Time::DeltaTime();
    }
    _following = live != nullptr;
    if (live == nullptr) {
        // The camera stays where it was put; a shake still running settles
        // there rather than leaving it off that pose.
        if (_placed && GetGameObject().GetComponent<CameraShake>() != nullptr) {
            Apply(_applied);
        }
        return;
    }
    // Frame steps are floats: a blend within a hair of its length is done.
    if (_blending && _elapsed >= _defaultBlend.time - kDoneWithin) {
        _blending = false;
    }
    if (!_blending) {
        Apply(live->State());
        return;
    }
    const float weight = _defaultBlend.Weight(_elapsed);
    const Transform* pivot = live->LookAt();
    Apply(pivot != nullptr ? Orbit(_from, live->State(), weight, pivot->Position())
                           : Mix(_from, live->State(), weight));
}

void CameraBrain::Apply(const CameraPose& pose) {
    _applied = pose;
    _placed = true;
    const CameraShake* shake = GetGameObject().GetComponent<CameraShake>();
    const CameraPose shown = shake != nullptr ? shake->Shaken(pose) : pose;
    GetTransform().SetPosition(shown.position);
    GetTransform().SetRotation(shown.rotation);
    if (Camera* camera = GetGameObject().GetComponent<Camera>()) {
        camera->SetFieldOfView(shown.fieldOfView);
    }
}

}  // namespace Engine
