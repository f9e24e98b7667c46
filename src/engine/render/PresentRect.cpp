#include "engine/render/PresentRect.h"

#include <algorithm>

namespace Engine::Render {

Ui::Rect PresentRect(glm::ivec2 frameSize, glm::vec2 windowSize) {
    if (frameSize.x <= 0 || frameSize.y <= 0 || !(windowSize.x > 0.0f) ||
        !(windowSize.y > 0.0f)) {
        return {{0.0f, 0.0f}, {0.0f, 0.0f}};
    }
    const glm::vec2 frame{frameSize};
    const float scale = std::min(windowSize.x / frame.x, windowSize.y / frame.y);
    const glm::vec2 size = frame * scale;
    return {(windowSize - size) * 0.5f, size};
}

glm::vec2 WindowToFrame(glm::vec2 windowPoint, glm::ivec2 frameSize, glm::vec2 windowSize) {
    const Ui::Rect shown = PresentRect(frameSize, windowSize);
    if (shown.size.x <= 0.0f || shown.size.y <= 0.0f) {
        return {-1.0f, -1.0f};
    }
    // Flip to y up first: the presented rectangle is centred, so it is the same both ways.
    const glm::vec2 upward{windowPoint.x, windowSize.y - windowPoint.y};
    return (upward - shown.min) / shown.size * glm::vec2{frameSize};
}

}  // namespace Engine::Render
