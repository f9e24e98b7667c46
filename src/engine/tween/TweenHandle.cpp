/*
 * Resolves the handle's id to its live tween on each call and sets where that tween starts. A
 * handle whose tween has ended skips the work and still returns itself, so a chain goes on.
 */
#include "engine/tween/TweenHandle.h"

#include <stdexcept>

#include "engine/tween/ValueTween.h"

namespace Engine {

TweenHandle& TweenHandle::From() {
    if (TweenCore* core = Core()) {
        core->PlayFromEndValue();
    }
    return *this;
}

template <TweenValue T>
TweenHandle& TweenHandle::From(const T& start) {
    if (TweenCore* core = Core()) {
        // T is deduced from the argument, so From(1) on a float tween asks for an int tween and
        // throws.
        auto* tween = dynamic_cast<ValueTween<T>*>(core);
        if (tween == nullptr) {
            throw std::invalid_argument(
                "Tween From: the start value's type differs from the tween's");
        }
        tween->SetFrom(start);
    }
    return *this;
}

// The template body is visible only here, so a value type needs its own line to link.
template TweenHandle& TweenHandle::From<float>(const float&);
template TweenHandle& TweenHandle::From<int>(const int&);
template TweenHandle& TweenHandle::From<glm::vec2>(const glm::vec2&);
template TweenHandle& TweenHandle::From<glm::vec3>(const glm::vec3&);
template TweenHandle& TweenHandle::From<glm::vec4>(const glm::vec4&);
template TweenHandle& TweenHandle::From<glm::quat>(const glm::quat&);

}  // namespace Engine
