/*
 * Keeps a program-wide list of enabled virtual cameras, picks the live one by priority and then by
 * latest enabling, and works out the pose each asks for from its targets and the screen's shape.
 * Nothing is cached: Live and State compute their answers on each call, so changed priorities,
 * moved targets or a resized screen count at once.
 */
#include "engine/camera/VirtualCamera.h"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/platform/Platform.h"

namespace Engine {

namespace {

const bool kVirtualCameraRegistered = ComponentRegistry::Register<VirtualCamera>("VirtualCamera");

struct Registry {
    std::vector<VirtualCamera*> enabled;
    uint64_t stamps = 0;
};

Registry& Cameras() {
    static Registry registry;
    return registry;
}

// A reset clears the list and the stamp counter together, so stamps start again with no older
// camera listed.
const bool kVirtualCameraReset = StaticState::RegisterReset([] { Cameras() = Registry(); });

}  // namespace

FieldList<VirtualCamera> VirtualCamera::Fields() {
    return FieldList<VirtualCamera>()
        .Add("_priority", &VirtualCamera::_priority)
        .Add("_follow", &VirtualCamera::_follow)
        .Add("_lookAt", &VirtualCamera::_lookAt)
        .Add("_followOffset", &VirtualCamera::_followOffset)
        .Add("_fieldOfView", &VirtualCamera::_fieldOfView)
        .Add("_sidewaysFieldOfView", &VirtualCamera::_sidewaysFieldOfView);
}

VirtualCamera* VirtualCamera::Live() {
    VirtualCamera* live = nullptr;
    for (VirtualCamera* camera : Cameras().enabled) {
        // Stamps differ between listed cameras, so a tie in priority has one winner whatever the
        // list order.
        if (live == nullptr || camera->_priority > live->_priority ||
            (camera->_priority == live->_priority && camera->_enabledStamp > live->_enabledStamp)) {
            live = camera;
        }
    }
    return live;
}

CameraPose VirtualCamera::State() const {
    CameraPose pose;
    const Transform& own = GetTransform();
    // The position must be settled first, because the look direction below starts from it.
    pose.position = _follow ? _follow->Position() + _followOffset : own.Position();
    pose.rotation = own.Rotation();
    if (_lookAt) {
        glm::vec3 toward = _lookAt->Position() - pose.position;
        // A target within a millionth of a unit gives no direction to face, so the object's own
        // rotation stays.
        if (glm::dot(toward, toward) > 1e-12f) {
            pose.rotation = MathUtil::LookRotation(toward);
        }
    }
    const Platform& platform = Platform::Current();
    pose.fieldOfView =
        platform.ScreenHeight() > 0
            ? FieldOfViewFor(static_cast<float>(platform.ScreenWidth()) /
                             static_cast<float>(platform.ScreenHeight()))
            : _fieldOfView;
    return pose;
}

float VirtualCamera::FieldOfViewFor(float aspect) const {
    constexpr float kSideways = 16.0f / 9.0f;
    // Written as negated comparisons so that NaN also ends up with the plain field of view.
    if (!(_sidewaysFieldOfView > 0.0f) || !(aspect > 1.0f)) {
        return _fieldOfView;
    }
    // For a 4:3 screen t is 3/7, so lenses of 60 and 32 degrees give 48.
    const float t = std::min((aspect - 1.0f) / (kSideways - 1.0f), 1.0f);
    return _fieldOfView + (_sidewaysFieldOfView - _fieldOfView) * t;
}

void VirtualCamera::OnEnable() {
    Registry& registry = Cameras();
    // Enabling again takes a new stamp, which moves the camera ahead of its equals.
    _enabledStamp = ++registry.stamps;
    registry.enabled.push_back(this);
}

void VirtualCamera::OnDisable() {
    auto& enabled = Cameras().enabled;
    enabled.erase(std::remove(enabled.begin(), enabled.end(), this), enabled.end());
}

}  // namespace Engine
