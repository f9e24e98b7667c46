/*
 * Turns one animator state at a given time into a pose, and mixes two poses. Sample lays the
 * clip's tracks over the rest rotations and turns the root bone last; Blend works in place, bone
 * by bone.
 */
#include "engine/animation/PoseSampler.h"

#include <cmath>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/KeyframeTrack.h"

namespace Engine {

float PoseSampler::ClipTime(const AnimatorState& state, double stateTime) {
    double duration = state.clip->Duration();
    if (state.loop) {
        // For a clip of 2 seconds, a state time of 5 gives 1 here and 2 in the held case below.
        return static_cast<float>(std::fmod(stateTime, duration));
    }
    return static_cast<float>(std::min(stateTime, duration));
}

void PoseSampler::Sample(const AnimatorController& controller, const AnimatorState& state,
                         double stateTime, const std::vector<glm::quat>& rest, Pose& out) {
    const AnimationClip& clip = *state.clip;
    float t = ClipTime(state, stateTime);
    // The full copy comes first because the tracks then overwrite by index, so `rest` needs an
    // entry for each index in trackBones.
    out.rotations = rest;
    const auto& tracks = clip.Tracks();
    for (size_t i = 0; i < tracks.size(); ++i) {
        out.rotations[state.trackBones[i]] = tracks[i].rotation.Sample(t);
    }
    out.rootOffset = clip.RootOffset().Empty() ? glm::vec3(0.0f) : clip.RootOffset().Sample(t);
    if (auto root = controller.RootBone(); root && !clip.RootYaw().Empty()) {
        float yaw = glm::radians(clip.RootYaw().Sample(t));
        // Multiplying on the left applies the yaw after the bone's own rotation, whether a track
        // or `rest` supplied it.
        out.rotations[*root] =
            glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)) * out.rotations[*root];
    }
}

void PoseSampler::Blend(const Pose& from, float weight, Pose& into) {
    for (size_t i = 0; i < into.rotations.size(); ++i) {
        // The index runs over `into`, so `from` must have at least as many bones.
        into.rotations[i] = SlerpShortest(from.rotations[i], into.rotations[i], weight);
    }
    into.rootOffset = from.rootOffset + (into.rootOffset - from.rootOffset) * weight;
}

}  // namespace Engine
