#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/animation/ClipEvent.h"
#include "engine/animation/KeyframeTrack.h"

namespace Engine {

// The local rotation of one bone over the clip.
struct BoneTrack {
    std::string bone;
    KeyframeTrack<glm::quat> rotation;
};

// One animation clip file: per-bone rotation tracks, the root bone's offset from
// its rest position and its turn about Y (degrees), and timed events.
// docs/animation.md describes the file.
class AnimationClip {
public:
    static constexpr float MinDuration = 0.01f;
    static constexpr float MaxDuration = 600.0f;
    static constexpr size_t MaxTracks = 128;
    static constexpr size_t MaxKeys = 1024;
    static constexpr size_t MaxEvents = 256;

    struct Data {
        float duration = 1.0f;
        bool loop = false;
        std::vector<BoneTrack> tracks;
        KeyframeTrack<glm::vec3> rootOffset;
        KeyframeTrack<float> rootYaw;
        // In time order; events at one time keep their file order.
        std::vector<ClipEvent> events;
    };

    AnimationClip(std::string resourcePath, Data data);

    // The clip at "Animations/Punch" (the file Animations/Punch.json under the
    // asset root), cached after the first load; empty after one error line.
    static std::shared_ptr<const AnimationClip> Load(std::string_view resourcePath);

    const std::string& ResourcePath() const { return _resourcePath; }
    float Duration() const { return _data.duration; }
    bool Loop() const { return _data.loop; }
    const std::vector<BoneTrack>& Tracks() const { return _data.tracks; }
    const KeyframeTrack<glm::vec3>& RootOffset() const { return _data.rootOffset; }
    const KeyframeTrack<float>& RootYaw() const { return _data.rootYaw; }
    const std::vector<ClipEvent>& Events() const { return _data.events; }

private:
    std::string _resourcePath;
    Data _data;
};

}  // namespace Engine
