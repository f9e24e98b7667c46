/*
 * Computes a camera shake as an offset from a given pose. AddTrauma and Punch feed the state,
 * OnUpdate advances it by game time, and Shaken turns it into a rotation and a shift. Shaken
 * changes nothing, so the caller can ask repeatedly within a frame and get the same answer, and
 * must keep the unshaken pose itself or the offsets would pile up.
 */
#include "engine/camera/CameraShake.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/loop/Time.h"

namespace Engine {

namespace {

const bool kCameraShakeRegistered = ComponentRegistry::Register<CameraShake>("CameraShake");

constexpr float kPi = 3.14159265358979f;
// Pitch, yaw, roll, then sideways and up.
constexpr int kAngleChannels = 3;

// A value in -1..1 for one lattice point of one channel (a 32-bit mix).
float Lattice(uint32_t seed, int channel, int64_t point) {
    // Both halves of the 64-bit point go into the mix, so the noise does not simply repeat once
    // the point passes 32 bits. The unsigned products wrap by design.
    uint32_t h = seed * 0x9E3779B9u ^ static_cast<uint32_t>(channel) * 0x85EBCA6Bu ^
                 static_cast<uint32_t>(point) * 0xC2B2AE35u ^
                 static_cast<uint32_t>(static_cast<uint64_t>(point) >> 32) * 0x27D4EB2Fu;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // Maps 0 to -1 and the largest 32-bit value to 1.
    return static_cast<float>(h) / 4294967295.0f * 2.0f - 1.0f;
}

// Settings from a file may be negative; a negative size or rate means none.
float NotNegative(float value) {
    return std::max(0.0f, value);
}

glm::vec3 Capped(const glm::vec3& v, float cap) {
    const float length = glm::length(v);
    // A zero vector under a zero cap is returned as it is, which avoids dividing by its length.
    return length > cap ? v * (cap / length) : v;
}

}  // namespace

FieldList<CameraShake> CameraShake::Fields() {
    return FieldList<CameraShake>()
        .Add("_maxAngle", &CameraShake::_maxAngle)
        .Add("_maxShift", &CameraShake::_maxShift)
        .Add("_decay", &CameraShake::_decay)
        .Add("_frequency", &CameraShake::_frequency)
        .Add("_seed", &CameraShake::_seed)
        .Add("_punchDistance", &CameraShake::_punchDistance)
        .Add("_punchTime", &CameraShake::_punchTime);
}

CameraShake* CameraShake::Main() {
    Camera* camera = Camera::Main();
    return camera != nullptr ? camera->GetGameObject().GetComponent<CameraShake>() : nullptr;
}

void CameraShake::AddTrauma(float amount) {
    if (amount > 0.0f) {
        _trauma = std::min(1.0f, _trauma + amount);
    }
}

void CameraShake::Punch(const glm::vec3& point) {
    glm::vec3 away = GetTransform().Position() - point;
    const float length = glm::length(away);
    // A point practically at the camera gives no direction, so the jolt goes backwards along the
    // view.
    _punchDirection = length > 1e-4f ? away / length : -GetTransform().Forward();
    _punchElapsed = 0.0f;
    _punching = true;
}

void CameraShake::OnUpdate() {
    const float step = Time::DeltaTime();
    _time += step;
    // At the default decay of 0.5 a full trauma of 1 is gone after 2 seconds.
    _trauma = std::max(0.0f, _trauma - NotNegative(_decay) * step);
    if (_punching) {
        _punchElapsed += step;
        _punching = _punchElapsed < _punchTime;
    }
}

float CameraShake::MaxAngle() const {
    return NotNegative(_maxAngle);
}

float CameraShake::MaxShift() const {
    return NotNegative(_maxShift);
}

float CameraShake::Noise(int channel) const {
    // At 2.1 seconds and a frequency of 15 this is 31.5: halfway between lattice points 31 and 32,
    // where the fade is 0.5 and the result their average. Double precision keeps that fraction
    // fine in long sessions.
    const double along = _time * static_cast<double>(NotNegative(_frequency));
    const double cell = std::floor(along);
    const float t = static_cast<float>(along - cell);
    const auto point = static_cast<int64_t>(cell);
    // Quintic fade: the curve and its slope are smooth across lattice points.
    const float fade = t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
    const float a = Lattice(_seed, channel, point);
    const float b = Lattice(_seed, channel, point + 1);
    return a + (b - a) * fade;
}

glm::vec3 CameraShake::AngleOffset() const {
    // Trauma of 0.5 with a cap of 10 degrees gives a size of 2.5.
    const float size = _trauma * _trauma * MaxAngle();
    // Three channels near 1 together make a vector about 1.7 times the size, so the length is
    // capped as well.
    return Capped(glm::vec3(Noise(0), Noise(1), Noise(2)) * size, MaxAngle());
}

glm::vec3 CameraShake::PositionOffset(const glm::quat& facing) const {
    const float size = _trauma * _trauma * MaxShift();
    glm::vec3 offset =
        facing * glm::vec3(Noise(kAngleChannels), Noise(kAngleChannels + 1), 0.0f) * size;
    // The time check guards the division, as a punch can be read before OnUpdate has ended it.
    if (_punching && _punchTime > 0.0f) {
        // Half a sine wave: nothing at the start, the full distance at 0.075 of 0.15 seconds, and
        // back to nothing at the end.
        const float share = std::sin(kPi * std::min(1.0f, _punchElapsed / _punchTime));
        offset += _punchDirection * (NotNegative(_punchDistance) * share);
    }
    return Capped(offset, MaxShift());
}

CameraPose CameraShake::Shaken(const CameraPose& pose) const {
    CameraPose shaken = pose;
    const glm::vec3 angle = AngleOffset();
    const float degrees = glm::length(angle);
    // Without a turn there is no axis, and the division below would yield NaN.
    if (degrees > 0.0f) {
        shaken.rotation =
            glm::normalize(pose.rotation * glm::angleAxis(glm::radians(degrees), angle / degrees));
    }
    // Uses the unshaken rotation, so the shake's own turn does not bend the shift.
    shaken.position += PositionOffset(pose.rotation);
    return shaken;
}

}  // namespace Engine
