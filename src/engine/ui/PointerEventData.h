#pragma once

#include <glm/vec2.hpp>

namespace Engine::Ui {

// What the UI tells a handler about one pointer, in screen pixels (origin
// bottom left, y up).
struct PointerEventData {
    // Where the pointer is now.
    glm::vec2 position{0.0f};
    // Where it went down.
    glm::vec2 pressPosition{0.0f};
    // Movement since the previous step of this pointer.
    glm::vec2 delta{0.0f};
    int pointerId = 0;
};

}  // namespace Engine::Ui
