#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/assets/FieldList.h"
#include "engine/camera/CameraPose.h"
#include "engine/core/Component.h"

namespace Engine {

// Shakes the main camera from a trauma value: blows add trauma (0..1), it
// decays over game time, and the shake's size is trauma squared, so small
// knocks stay subtle and big ones read. The motion is smooth noise from a
// seed (the same seed shakes the same way, frame for frame), turning the view
// up to `_maxAngle` degrees and moving it sideways and up up to `_maxShift`
// metres; a punch jolts the camera away from a point and back. Sits beside
// the CameraBrain, which puts the shaken pose on the camera and keeps
// blending between the unshaken ones: the virtual cameras never move.
class CameraShake : public Component {
public:
    static FieldList<CameraShake> Fields();

    // The shake on the main camera's object; empty when it has none.
    static CameraShake* Main();

    float Trauma() const { return _trauma; }
    // Trauma stays within 0..1; a negative amount adds nothing.
    void AddTrauma(float amount);
    // Starts a jolt away from `point` (world), replacing one in progress.
    void Punch(const glm::vec3& point);

    // The turn now, degrees about the camera's own x (pitch), y (yaw) and z
    // (roll) as one rotation vector; its length never passes the angle cap.
    glm::vec3 AngleOffset() const;
    // The move now, world metres, for a camera turned by `facing` (the
    // noise's sideways and up are the camera's); never longer than the shift
    // cap, punch included.
    glm::vec3 PositionOffset(const glm::quat& facing) const;
    // `pose` with the shake applied.
    CameraPose Shaken(const CameraPose& pose) const;

protected:
    void OnUpdate() override;

private:
    // Smooth noise in -1..1 along time, one independent curve per channel.
    float Noise(int channel) const;
    float MaxAngle() const;
    float MaxShift() const;

    float _maxAngle = 10.0f;
    float _maxShift = 0.08f;
    // Trauma lost per second.
    float _decay = 0.5f;
    // Noise cycles per second.
    float _frequency = 15.0f;
    uint32_t _seed = 1;
    float _punchDistance = 0.03f;
    float _punchTime = 0.15f;

    float _trauma = 0.0f;
    double _time = 0.0;
    float _punchElapsed = 0.0f;
    bool _punching = false;
    // From the punched point towards the camera, taken when the punch starts.
    glm::vec3 _punchDirection{0.0f};
};

}  // namespace Engine
