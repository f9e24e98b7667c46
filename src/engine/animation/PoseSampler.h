#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Engine {

class AnimatorController;
struct AnimatorState;

// A skeleton's local pose: one rotation per bone of the state machine's
// skeleton and the root bone's offset from its rest position.
struct Pose {
    std::vector<glm::quat> rotations;
    glm::vec3 rootOffset{0.0f};
};

class PoseSampler {
public:
    // The state's clip at `stateTime` seconds (wrapped when the state loops,
    // held at the end otherwise). Bones the clip leaves alone keep `rest`.
    static void Sample(const AnimatorController& controller, const AnimatorState& state,
                       double stateTime, const std::vector<glm::quat>& rest, Pose& out);
    // `into` := the blend from `from` (weight 0) to `into` (weight 1).
    static void Blend(const Pose& from, float weight, Pose& into);
    // Seconds into the clip for a state that has played `stateTime` seconds.
    static float ClipTime(const AnimatorState& state, double stateTime);
};

}  // namespace Engine
