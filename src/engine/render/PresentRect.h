#pragma once

#include <glm/vec2.hpp>

#include "engine/ui/Rect.h"

namespace Engine::Render {

// Where a frame of `frameSize` pixels lands in a window of `windowSize`: scaled
// to fit whole, centred, keeping its shape (bars fill the rest). Input maps
// back through the same rectangle. Both sizes positive, or the rect is empty.
Ui::Rect PresentRect(glm::ivec2 frameSize, glm::vec2 windowSize);

// A point in window coordinates (origin top left, y down, as SDL gives) as a
// pixel of the frame (origin bottom left, y up); outside the frame it lies
// outside 0..frameSize.
glm::vec2 WindowToFrame(glm::vec2 windowPoint, glm::ivec2 frameSize, glm::vec2 windowSize);

}  // namespace Engine::Render
