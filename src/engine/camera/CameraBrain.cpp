#include "engine/camera/CameraBrain.h"

#include <glm/common.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraShake.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/loop/Time.h"

namespace Engine {

namespace {

const bool kRegistered = ComponentRegistry::Register<CameraBrain>("CameraBrain");

constexpr float kDoneWithin = 1e-4f;

CameraPose Mix(const CameraPose& from, const CameraPose& to, float weight) {
    CameraPose pose;
    pose.position = glm::mix(from.position, to.position, weight);
    pose.rotation = glm::slerp(from.rotation, to.rotation, weight);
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
    Apply(_blending ? Mix(_from, live->State(), _defaultBlend.Weight(_elapsed)) : live->State());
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
