#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Engine::Ui {

void Canvas::SetMatchWidthOrHeight(float match) {
    _matchWidthOrHeight = std::isfinite(match) ? std::clamp(match, 0.0f, 1.0f) : 0.0f;
}

float Canvas::ScaleFactor(glm::vec2 screenSize) const {
    const glm::vec2& reference = _referenceResolution;
    if (!(reference.x > 0.0f && reference.y > 0.0f && screenSize.x > 0.0f && screenSize.y > 0.0f)) {
        return 1.0f;
    }
    float widthLog = std::log2(screenSize.x / reference.x);
    float heightLog = std::log2(screenSize.y / reference.y);
    float scale = std::exp2(widthLog + (heightLog - widthLog) * _matchWidthOrHeight);
    return std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

}  // namespace Engine::Ui
