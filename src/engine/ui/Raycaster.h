#pragma once

#include <glm/vec2.hpp>

namespace Engine {
class Scene;
}

namespace Engine::Ui {

class Graphic;

// Finds what a pointer at a screen point touches, headless: the graphic drawn
// on top there among those that catch pointers.
class Raycaster {
public:
    // Canvases by their order (see Canvas), then, within a canvas, hierarchy
    // order: a child is drawn after its parent and a later sibling after an
    // earlier one, so the last drawn wins. Only enabled graphics with the
    // raycast flag on, of elements active in the hierarchy, count. Empty when
    // nothing catches the point.
    static Graphic* Raycast(const Scene& scene, glm::vec2 screenPoint);
};

}  // namespace Engine::Ui
