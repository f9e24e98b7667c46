#pragma once

#include <glm/vec3.hpp>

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
};

}  // namespace Game::Scripts::Views::Elements
