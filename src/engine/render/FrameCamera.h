#pragma once

#include <glm/mat4x4.hpp>

#include "engine/camera/CameraPose.h"

namespace Engine::Render {

// The camera a frame is drawn through: right-handed, looking along the pose's
// +Z (the game's forward), clip depth -1..1 as OpenGL expects.
struct FrameCamera {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;

    // Field of view is vertical, in degrees; aspect is width over height. Out
    // of range values (non-positive aspect, near >= far, field of view outside
    // 1..179) are brought to the nearest sound ones rather than giving NaNs.
    static FrameCamera From(const CameraPose& pose, float nearClipPlane, float farClipPlane,
                            float aspect);
};

}  // namespace Engine::Render
