#pragma once

#include <glm/vec2.hpp>

namespace Engine::Ui {

// An axis-aligned rectangle in screen pixels (origin bottom left, y up). Its
// edges count as inside; a rectangle with a negative size contains nothing.
struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};

    glm::vec2 Max() const { return min + size; }
    glm::vec2 Center() const { return min + size * 0.5f; }
    bool Contains(glm::vec2 point) const {
        return point.x >= min.x && point.y >= min.y && point.x <= min.x + size.x &&
               point.y <= min.y + size.y;
    }
};

}  // namespace Engine::Ui
