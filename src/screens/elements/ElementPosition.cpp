/*
 * Reads and writes positions in one form for two kinds of transform, chosen by a cast to
 * RectTransform. Screen elements go through layout and the anchored position, other transforms
 * through their plain position. Each getter matches its setter in units, which lets Move animate
 * either kind with the same tween.
 */
#include "screens/elements/ElementPosition.h"

#include "engine/core/RectTransform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Layout.h"

namespace Game::Scripts::Views::Elements {

glm::vec3 ElementPosition::World(const Engine::Transform& transform) {
    if (const auto* rect = dynamic_cast<const Engine::RectTransform*>(&transform)) {
        return glm::vec3(Engine::Ui::Layout::ScreenPosition(*rect), 0.0f);
    }
    return transform.Position();
}

// For a screen element z is dropped: (10, 20, 5) puts it at (10, 20), and World then reports z as
// 0.
void ElementPosition::SetWorld(Engine::Transform& transform, const glm::vec3& position) {
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(&transform)) {
        Engine::Ui::Layout::SetScreenPosition(*rect, glm::vec2(position));
        return;
    }
    transform.SetPosition(position);
}

glm::vec3 ElementPosition::Local(const Engine::Transform& transform) {
    if (const auto* rect = dynamic_cast<const Engine::RectTransform*>(&transform)) {
        return glm::vec3(rect->AnchoredPosition(), 0.0f);
    }
    return transform.LocalPosition();
}

void ElementPosition::SetLocal(Engine::Transform& transform, const glm::vec3& position) {
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(&transform)) {
        rect->SetAnchoredPosition(glm::vec2(position));
        return;
    }
    transform.SetLocalPosition(position);
}

// The lambdas keep a plain pointer to the transform, so the link is what ends the tween before
// that pointer goes stale. The target is set to let Tween::Kill find it.
Engine::TweenHandle ElementPosition::Move(Engine::Transform& transform, const glm::vec3& to,
                                          float seconds, Space space) {
    Engine::Transform* target = &transform;
    const bool world = space == Space::World;
    return Engine::Tween::To<glm::vec3>(
               [target, world] { return world ? World(*target) : Local(*target); },
               [target, world](glm::vec3 value) {
                   world ? SetWorld(*target, value) : SetLocal(*target, value);
               },
               to, seconds)
        .SetTarget(target)
        .SetLink(transform);
}

}  // namespace Game::Scripts::Views::Elements
