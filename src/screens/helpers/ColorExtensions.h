#pragma once

#include <glm/vec4.hpp>

#include "engine/tween/SequenceHandle.h"

namespace Engine {
class Gradient;
class TextMesh;
}  // namespace Engine

namespace Game::Scripts::Helpers {

class ColorExtensions {
public:
    // The colour with its alpha replaced.
    static glm::vec4 Alpha(const glm::vec4& color, float alpha);
    // Colours a 3D text through the gradient's keys, linearly from key to key,
    // `duration` seconds in all. A first key at time 0 is applied at once.
    static Engine::SequenceHandle DOGradientColor(Engine::TextMesh& target,
                                                  const Engine::Gradient& gradient, float duration);
};

}  // namespace Game::Scripts::Helpers
