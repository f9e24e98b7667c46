#include "engine/ui/Raycaster.h"

#include <algorithm>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace Engine::Ui {

namespace {

// The canvas's own graphic counts; elements below a nested canvas belong to
// that canvas's layer and are searched with it.
Graphic* Search(const RectTransform& element, const Layout::Frame& frame, glm::vec2 point) {
    const auto& children = element.Children();
    for (size_t i = children.size(); i-- > 0;) {
        const GameObject& child = children[i]->GetGameObject();
        const RectTransform* rect = child.GetRectTransform();
        if (!child.ActiveSelf() || rect == nullptr || child.GetComponent<Canvas>() != nullptr) {
            continue;
        }
        if (Graphic* hit = Search(*rect, Layout::Child(frame, *rect), point)) {
            return hit;
        }
    }
    Graphic* graphic = element.GetGameObject().GetComponent<Graphic>();
    if (graphic && graphic->Enabled() && graphic->RaycastTarget() && frame.screen.Contains(point)) {
        return graphic;
    }
    return nullptr;
}

}  // namespace

Graphic* Raycaster::Raycast(const Scene& scene, glm::vec2 screenPoint) {
    // Front to back: later canvases first, then a stable sort by order.
    std::vector<Canvas*> canvases = scene.FindObjectsOfType<Canvas>();
    std::erase_if(canvases, [](const Canvas* canvas) {
        return !canvas->Enabled() || canvas->GetGameObject().GetRectTransform() == nullptr;
    });
    std::reverse(canvases.begin(), canvases.end());
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->SortingOrder() > b->SortingOrder();
    });
    for (const Canvas* canvas : canvases) {
        const RectTransform& rect = *canvas->GetGameObject().GetRectTransform();
        if (Graphic* hit = Search(rect, Layout::Of(rect), screenPoint)) {
            return hit;
        }
    }
    return nullptr;
}

}  // namespace Engine::Ui
