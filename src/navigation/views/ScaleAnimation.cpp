#include "navigation/views/ScaleAnimation.h"

#include <glm/vec3.hpp>

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace BrixelNavigation {

void ScaleAnimation::In(Engine::Transform& transform, std::function<void()> onComplete) {
    transform.SetLocalScale(glm::vec3(HiddenScale));
    Engine::Tween::Scale(transform, glm::vec3(1.0f), OpenDuration)
        .SetEase(Engine::Ease::OutBack)
        .OnComplete(Guarded(std::move(onComplete)));
}

void ScaleAnimation::Out(Engine::Transform& transform, std::function<void()> onComplete) {
    Engine::Tween::Scale(transform, HiddenScale, CloseDuration)
        .SetEase(Engine::Ease::InBack)
        .OnComplete(Guarded(std::move(onComplete)));
}

std::function<void()> ScaleAnimation::Guarded(std::function<void()> onComplete) {
    // The tween is linked to the view's transform, so `this` (a member of the
    // view) is alive whenever the completion runs.
    uint64_t serial = ++_serial;
    return [this, serial, onComplete = std::move(onComplete)] {
        if (serial == _serial) {
            onComplete();
        }
    };
}

}  // namespace BrixelNavigation
