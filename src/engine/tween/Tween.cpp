/*
 * Builds tweens and sequences, hands their ownership to the current tween manager and returns
 * handles that hold only the id. The transform tweens go through one helper, which pairs a getter
 * and a setter with an end value and ties the tween to the transform's life. Calls by target, and
 * those for all tweens, are passed straight on to the manager.
 */
#include "engine/tween/Tween.h"

#include <memory>

#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/tween/SequenceTween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/ValueTween.h"

namespace Engine {

namespace {

// The link to the transform guarantees that getter and setter never run once
// it is gone.
template <TweenValue T>
TweenHandle Shortcut(Transform& transform, std::function<T()> getter, std::function<void(T)> setter,
                     T endValue, float duration) {
    // The end value is taken by copy, so a caller may pass a temporary; the getter and setter
    // refer to the transform itself.
    auto tween =
        std::make_unique<ValueTween<T>>(std::move(getter), std::move(setter), endValue, duration);
    // Stored as the address of the Transform, also when AnchorPos passes a RectTransform. It
    // serves only for comparison and keeps nothing alive.
    tween->settings.target = &transform;
    // Done before the manager gets the tween, so that it is never played unlinked. The getter and
    // setter hold a plain reference to the transform, which would dangle after its destruction.
    tween->Link(transform);
    return TweenHandle(TweenManager::Current().Add(std::move(tween)));
}

// The glm constructor expects radians about x, y and z: (0, 90, 0) becomes about (0, 1.571, 0), a
// quarter turn about y.
glm::quat FromEuler(const glm::vec3& degrees) {
    return glm::quat(glm::radians(degrees));
}

}  // namespace

// T is deduced from the end value alone, since type_identity_t keeps the two functions out of
// deduction; that lets callers pass lambdas. An end value of 1.0f makes a float tween, 1 an int
// tween. No target or link is set here, so whatever the functions capture must outlive the tween
// unless the caller adds SetLink.
template <TweenValue T>
TweenHandle Tween::To(std::type_identity_t<std::function<T()>> getter,
                      std::type_identity_t<std::function<void(T)>> setter, T endValue,
                      float duration) {
    return TweenHandle(TweenManager::Current().Add(
        std::make_unique<ValueTween<T>>(std::move(getter), std::move(setter), endValue, duration)));
}

// The template's body is in this source file, so other files can link only against the types
// instantiated here. A new value type needs its own line.
template TweenHandle Tween::To<float>(std::function<float()>, std::function<void(float)>, float,
                                      float);
template TweenHandle Tween::To<int>(std::function<int()>, std::function<void(int)>, int, float);
template TweenHandle Tween::To<glm::vec2>(std::function<glm::vec2()>,
                                          std::function<void(glm::vec2)>, glm::vec2, float);
template TweenHandle Tween::To<glm::vec3>(std::function<glm::vec3()>,
                                          std::function<void(glm::vec3)>, glm::vec3, float);
template TweenHandle Tween::To<glm::vec4>(std::function<glm::vec4()>,
                                          std::function<void(glm::vec4)>, glm::vec4, float);
template TweenHandle Tween::To<glm::quat>(std::function<glm::quat()>,
                                          std::function<void(glm::quat)>, glm::quat, float);

// The getter is read when the delay is over, not here, so the move starts from wherever the
// transform is by then.
TweenHandle Tween::Move(Transform& transform, const glm::vec3& position, float duration) {
    return Shortcut<glm::vec3>(
        transform, [&transform] { return transform.Position(); },
        [&transform](glm::vec3 value) { transform.SetPosition(value); }, position, duration);
}

TweenHandle Tween::LocalMove(Transform& transform, const glm::vec3& position, float duration) {
    return Shortcut<glm::vec3>(
        transform, [&transform] { return transform.LocalPosition(); },
        [&transform](glm::vec3 value) { transform.SetLocalPosition(value); }, position, duration);
}

TweenHandle Tween::Scale(Transform& transform, const glm::vec3& scale, float duration) {
    return Shortcut<glm::vec3>(
        transform, [&transform] { return transform.LocalScale(); },
        [&transform](glm::vec3 value) { transform.SetLocalScale(value); }, scale, duration);
}

// Spreads one factor over the three axes: 2 becomes (2, 2, 2).
TweenHandle Tween::Scale(Transform& transform, float uniformScale, float duration) {
    return Scale(transform, glm::vec3(uniformScale), duration);
}

TweenHandle Tween::Rotate(Transform& transform, const glm::quat& rotation, float duration) {
    return Shortcut<glm::quat>(
        transform, [&transform] { return transform.Rotation(); },
        [&transform](glm::quat value) { transform.SetRotation(value); }, rotation, duration);
}

// The angles become a single end rotation before the tween is made, so whole turns are lost: 360
// degrees ends at the orientation of 0.
TweenHandle Tween::Rotate(Transform& transform, const glm::vec3& eulerDegrees, float duration) {
    return Rotate(transform, FromEuler(eulerDegrees), duration);
}

TweenHandle Tween::LocalRotate(Transform& transform, const glm::quat& rotation, float duration) {
    return Shortcut<glm::quat>(
        transform, [&transform] { return transform.LocalRotation(); },
        [&transform](glm::quat value) { transform.SetLocalRotation(value); }, rotation, duration);
}

TweenHandle Tween::LocalRotate(Transform& transform, const glm::vec3& eulerDegrees,
                               float duration) {
    return LocalRotate(transform, FromEuler(eulerDegrees), duration);
}

TweenHandle Tween::AnchorPos(RectTransform& rect, const glm::vec2& position, float duration) {
    return Shortcut<glm::vec2>(
        rect, [&rect] { return rect.AnchoredPosition(); },
        [&rect](glm::vec2 value) { rect.SetAnchoredPosition(value); }, position, duration);
}

// The manager owns the sequence while it is still empty; it has to be filled through the handle
// before it starts.
SequenceHandle Tween::Sequence() {
    return SequenceHandle(TweenManager::Current().Add(std::make_unique<SequenceTween>()));
}

// Matches tweens by the address stored as their target: the transform for the shortcuts, or
// whatever SetTarget was given.
int Tween::Kill(const void* target, bool complete) {
    return TweenManager::Current().Kill(target, complete);
}

int Tween::Complete(const void* target) {
    return TweenManager::Current().Complete(target);
}

int Tween::KillAll(bool complete) {
    return TweenManager::Current().KillAll(complete);
}

bool Tween::IsTweening(const void* target) {
    return TweenManager::Current().IsTweening(target);
}

}  // namespace Engine
