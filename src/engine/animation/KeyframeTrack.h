#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/animation/Interpolation.h"

namespace Engine {

template <class T>
struct Keyframe {
    float time = 0.0f;
    T value{};
};

// Keys in strictly increasing time. Before the first key the track holds the
// first value, after the last the last one. Defined for float, glm::vec3 and
// glm::quat (unit quaternions; blends take the shorter arc).
template <class T>
class KeyframeTrack {
public:
    KeyframeTrack() = default;
    KeyframeTrack(Interpolation interpolation, std::vector<Keyframe<T>> keys);

    Interpolation GetInterpolation() const { return _interpolation; }
    const std::vector<Keyframe<T>>& Keys() const { return _keys; }
    bool Empty() const { return _keys.empty(); }

    T Sample(float time) const;

private:
    Interpolation _interpolation = Interpolation::Linear;
    std::vector<Keyframe<T>> _keys;
    // Cubic only: the slope at each key, worked out once.
    std::vector<T> _slopes;
};

// Shortest-arc spherical blend of two unit quaternions: the second is negated
// when the two lie in opposite hemispheres, so a turn from 170° to -170° passes
// through 180°, not through 0°.
glm::quat SlerpShortest(const glm::quat& from, glm::quat to, float t);

extern template class KeyframeTrack<float>;
extern template class KeyframeTrack<glm::vec3>;
extern template class KeyframeTrack<glm::quat>;

}  // namespace Engine
