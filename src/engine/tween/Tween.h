#pragma once

#include <functional>
#include <type_traits>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/tween/SequenceHandle.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenValue.h"

namespace Engine {

class RectTransform;
class Transform;

// Game code's entry to the running Runtime's tweens. A new tween plays from
// the next tween pass on with the default easing, in game time, once.
//
// Shortcuts target their transform (for Kill/Complete by target) and end
// quietly, without writing, once it is destroyed. Rotations take the
// shorter arc; the Euler overloads take degrees.
class Tween {
public:
    template <TweenValue T>
    static TweenHandle To(std::type_identity_t<std::function<T()>> getter,
                          std::type_identity_t<std::function<void(T)>> setter, T endValue,
                          float duration);

    static TweenHandle Move(Transform& transform, const glm::vec3& position, float duration);
    static TweenHandle LocalMove(Transform& transform, const glm::vec3& position, float duration);
    static TweenHandle Scale(Transform& transform, const glm::vec3& scale, float duration);
    static TweenHandle Scale(Transform& transform, float uniformScale, float duration);
    static TweenHandle Rotate(Transform& transform, const glm::quat& rotation, float duration);
    static TweenHandle Rotate(Transform& transform, const glm::vec3& eulerDegrees, float duration);
    static TweenHandle LocalRotate(Transform& transform, const glm::quat& rotation, float duration);
    static TweenHandle LocalRotate(Transform& transform, const glm::vec3& eulerDegrees,
                                   float duration);
    static TweenHandle AnchorPos(RectTransform& rect, const glm::vec2& position, float duration);

    // An empty sequence to fill with Append, Join, Insert and the rest.
    static SequenceHandle Sequence();

    // Each returns how many tweens it affected.
    static int Kill(const void* target, bool complete = false);
    static int Complete(const void* target);
    static int KillAll(bool complete = false);
    static bool IsTweening(const void* target);
};

}  // namespace Engine
