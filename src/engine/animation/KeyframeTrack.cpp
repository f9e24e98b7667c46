#include "engine/animation/KeyframeTrack.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Engine {

namespace {

// Hermite basis on [0, 1] through p0 and p1 with slopes m0 and m1 already
// scaled to the segment's length.
template <class T>
T Hermite(const T& p0, const T& m0, const T& p1, const T& m1, float s) {
    float s2 = s * s;
    float s3 = s2 * s;
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * p0 + (s3 - 2.0f * s2 + s) * m0 +
           (-2.0f * s3 + 3.0f * s2) * p1 + (s3 - s2) * m1;
}

template <class T>
T Lerp(const T& a, const T& b, float t) {
    return a + (b - a) * t;
}

glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t) {
    return SlerpShortest(a, b, t);
}

// Quaternions are blended as 4-vectors in one hemisphere and normalised after.
template <class T>
T Aligned(const T& value, const T& /*reference*/) {
    return value;
}

glm::quat Aligned(const glm::quat& value, const glm::quat& reference) {
    return glm::dot(value, reference) < 0.0f ? -value : value;
}

template <class T>
T Finish(const T& value) {
    return value;
}

glm::quat Finish(const glm::quat& value) {
    return glm::normalize(value);
}

// Catmull-Rom slope at key i for uneven spacing; zero at the ends.
template <class T>
T Slope(const std::vector<Keyframe<T>>& keys, size_t i) {
    if (i == 0 || i + 1 >= keys.size()) {
        return T{} * 0.0f;
    }
    return (keys[i + 1].value - keys[i - 1].value) / (keys[i + 1].time - keys[i - 1].time);
}

// Rotations: each key in the hemisphere of the one before, so that the cubic
// blends of neighbouring keys never go the long way.
template <class T>
void MakeContinuous(std::vector<Keyframe<T>>& /*keys*/) {}

void MakeContinuous(std::vector<Keyframe<glm::quat>>& keys) {
    for (size_t i = 1; i < keys.size(); ++i) {
        keys[i].value = Aligned(keys[i].value, keys[i - 1].value);
    }
}

}  // namespace

glm::quat SlerpShortest(const glm::quat& from, glm::quat to, float t) {
    float cosine = glm::dot(from, to);
    if (cosine < 0.0f) {
        to = -to;
        cosine = -cosine;
    }
    // Nearly equal: the sine below vanishes, and a normalised blend is as good.
    if (cosine > 0.9995f) {
        return glm::normalize(from + (to - from) * t);
    }
    float angle = std::acos(cosine);
    float sine = std::sin(angle);
    return (from * (std::sin((1.0f - t) * angle) / sine)) + (to * (std::sin(t * angle) / sine));
}

template <class T>
KeyframeTrack<T>::KeyframeTrack(Interpolation interpolation, std::vector<Keyframe<T>> keys)
    : _interpolation(interpolation), _keys(std::move(keys)) {
    if (_interpolation == Interpolation::Cubic) {
        MakeContinuous(_keys);
        for (size_t i = 0; i < _keys.size(); ++i) {
            _slopes.push_back(Slope(_keys, i));
        }
    }
}

template <class T>
T KeyframeTrack<T>::Sample(float time) const {
    if (_keys.empty()) {
        return T{};
    }
    if (time <= _keys.front().time) {
        return _keys.front().value;
    }
    if (time >= _keys.back().time) {
        return _keys.back().value;
    }
    auto after = std::upper_bound(_keys.begin(), _keys.end(), time,
                                  [](float t, const Keyframe<T>& key) { return t < key.time; });
    size_t next = static_cast<size_t>(after - _keys.begin());
    const Keyframe<T>& a = _keys[next - 1];
    const Keyframe<T>& b = _keys[next];
    float span = b.time - a.time;
    float s = (time - a.time) / span;
    switch (_interpolation) {
        case Interpolation::Step:
            return a.value;
        case Interpolation::Linear:
            return Lerp(a.value, b.value, s);
        case Interpolation::Cubic: {
            return Finish(
                Hermite(a.value, _slopes[next - 1] * span, b.value, _slopes[next] * span, s));
        }
    }
    return a.value;
}

template class KeyframeTrack<float>;
template class KeyframeTrack<glm::vec3>;
template class KeyframeTrack<glm::quat>;

}  // namespace Engine
