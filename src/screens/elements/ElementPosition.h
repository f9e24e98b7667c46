#pragma once

#include <glm/vec3.hpp>

#include "engine/tween/TweenHandle.h"

namespace Engine {
class Transform;
}  // namespace Engine

namespace Game::Scripts::Views::Elements {

// Where an element is, for elements that may be screen elements or scene
// objects. A screen element's world position is its pivot on the screen (in
// pixels, z 0) and its local position its anchored position: layout ignores
// the plain transform values of screen elements.
class ElementPosition {
public:
    static glm::vec3 World(const Engine::Transform& transform);
    static void SetWorld(Engine::Transform& transform, const glm::vec3& position);
    static glm::vec3 Local(const Engine::Transform& transform);
    static void SetLocal(Engine::Transform& transform, const glm::vec3& position);

    enum class Space { World, Local };
    // A tween of the position in that space, targeting the transform (so that
    // Tween::Kill on it stops this one too) and ended quietly with it.
    static Engine::TweenHandle Move(Engine::Transform& transform, const glm::vec3& to,
                                    float seconds, Space space);
};

}  // namespace Game::Scripts::Views::Elements
