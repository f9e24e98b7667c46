/*
 * Turns a gradient into a sequence of linear colour tweens on a 3D text, one for each key that
 * isn't applied at once. Key times are shares of the whole duration, and each tween reads its
 * starting colour from the text itself.
 */
#include "screens/helpers/ColorExtensions.h"

#include "engine/core/Handle.h"
#include "engine/particles/Gradient.h"
#include "engine/text3d/TextMesh.h"
#include "engine/tween/Tween.h"

namespace Game::Scripts::Helpers {

glm::vec4 ColorExtensions::Alpha(const glm::vec4& color, float alpha) {
    return {color.r, color.g, color.b, alpha};
}

Engine::SequenceHandle ColorExtensions::DOGradientColor(Engine::TextMesh& target,
                                                        const Engine::Gradient& gradient,
                                                        float duration) {
    Engine::SequenceHandle sequence = Engine::Tween::Sequence();
    const auto& keys = gradient.ColorKeys();
    // The tweens outlive this call, so they hold a handle they can test instead of the reference.
    Engine::Handle<Engine::TextMesh> text(&target);
    for (size_t i = 0; i < keys.size(); ++i) {
        const Engine::GradientColorKey& key = keys[i];
        if (i == 0 && key.time <= 0.0f) {
            target.SetColor(key.color);
            continue;
        }
        const bool last = i == keys.size() - 1;
        const float previous = i == 0 ? 0.0f : keys[i - 1].time;
        // The last key takes all the time that is left, so the sequence fills `duration` even if
        // that key lies before 1. Keys at 0, 0.25 and 0.75 over 2 seconds give 0.5 s, then 1.5 s.
        const float span = last ? duration - sequence.Duration() : (key.time - previous) * duration;
        sequence.Append(
            Engine::Tween::To<glm::vec4>([text] { return text ? text->Color() : glm::vec4(1.0f); },
                                         [text](glm::vec4 color) {
                                             if (text) {
                                                 text->SetColor(color);
                                             }
                                         },
                                         key.color, span)
                .SetEase(Engine::Ease::Linear));
    }
    sequence.SetTarget(&target).SetLink(target);
    return sequence;
}

}  // namespace Game::Scripts::Helpers
