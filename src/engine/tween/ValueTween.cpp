/*
 * Moves one value between two ends: each render blends them by the eased progress, rounds if
 * snapping is set, and hands the result to the setter. The ends are settled early by SetFrom or
 * else by Startup once the delay is over, and _valuesReady keeps Startup from undoing SetFrom.
 * TweenCore decides when to render.
 */
#include "engine/tween/ValueTween.h"

#include <cmath>

namespace Engine {

namespace {

float Interpolate(float from, float to, float t) {
    return from + (to - from) * t;
}
int Interpolate(int from, int to, float t) {
    // The difference is taken in double, so ints far apart cannot overflow. From 0 to 10 at 0.26
    // gives 2.6, written as 3.
    return static_cast<int>(std::lround(from + (static_cast<double>(to) - from) * t));
}
template <class V>
V Interpolate(const V& from, const V& to, float t) {
    return from + (to - from) * t;
}
glm::quat Interpolate(const glm::quat& from, const glm::quat& to, float t) {
    return glm::slerp(from, to, t);
}

float Snap(float value) {
    return std::round(value);
}
int Snap(int value) {
    return value;
}
template <class V>
V Snap(const V& value) {
    return glm::round(value);
}
glm::quat Snap(const glm::quat& value) {
    return value;
}

template <class V>
V Offset(const V& start, const V& by) {
    return start + by;
}
glm::quat Offset(const glm::quat& start, const glm::quat& by) {
    // Multiplying on the right turns about the start rotation's own axes; the order matters.
    return start * by;
}

}  // namespace

template <TweenValue T>
ValueTween<T>::ValueTween(Getter getter, Setter setter, T endValue, float duration)
    : TweenCore(Ease::Default),
      _setter(std::move(setter)),
      _end(endValue),
      _getter(std::move(getter)) {
    settings.duration = duration;
}

template <TweenValue T>
void ValueTween<T>::SetFrom(std::optional<T> start) {
    if (IsStarted() || LinkExpired()) {
        return;
    }
    T current = _getter();
    if (start) {
        _start = settings.relative ? Offset(current, *start) : *start;
        // Both ends are offsets from the same current value: at 10, a start of 2 and an end of 5
        // play from 12 to 15.
        _end = settings.relative ? Offset(current, _end) : _end;
    } else {
        // Must read _end before the next line overwrites it. At 10, a relative end of 5 plays from
        // 15 back to 10.
        _start = settings.relative ? Offset(current, _end) : _end;
        _end = current;
    }
    _valuesReady = true;
    Render(0.0f);
}

template <TweenValue T>
void ValueTween<T>::Startup() {
    if (_valuesReady) {
        return;
    }
    // Read only now, so changes made to the value during the delay count.
    _start = _getter();
    if (settings.relative) {
        _end = Offset(_start, _end);
    }
    _valuesReady = true;
}

template <TweenValue T>
void ValueTween<T>::Render(float easedProgress) {
    T value = Interpolate(_start, _end, easedProgress);
    _setter(settings.snapping ? Snap(value) : value);
}

template class ValueTween<float>;
template class ValueTween<int>;
template class ValueTween<glm::vec2>;
template class ValueTween<glm::vec3>;
template class ValueTween<glm::vec4>;
template class ValueTween<glm::quat>;

}  // namespace Engine
