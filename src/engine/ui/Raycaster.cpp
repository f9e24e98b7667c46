#include "engine/ui/Raycaster.h"

#include <typeinfo>

#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace Engine::Ui {

namespace {

// Screen elements are RectTransforms exactly; comparing the type is much
// cheaper than a dynamic cast, and this runs for every element searched.
const RectTransform* AsRect(const Transform& transform) {
    return typeid(transform) == typeid(RectTransform)
               ? static_cast<const RectTransform*>(&transform)
               : nullptr;
}

// The canvas's own graphic counts; elements below a nested canvas belong to
// that canvas's layer and are searched with it.
Graphic* Search(const RectTransform& element, const Layout::Frame& frame, glm::vec2 point) {
    const auto& children = element.Children();
    for (size_t i = children.size(); i-- > 0;) {
        const GameObject& child = children[i]->GetGameObject();
        const RectTransform* rect = AsRect(*children[i]);
        if (!child.ActiveSelf() || rect == nullptr) {
            continue;
        }
        Layout::Frame childFrame = Layout::Child(frame, *rect);
        // A leaf away from the point is passed without looking at its components.
        bool leaf = rect->ChildCount() == 0;
        if ((leaf && !childFrame.screen.Contains(point)) ||
            child.GetComponent<Canvas>() != nullptr) {
            continue;
        }
        if (Graphic* hit = Search(*rect, childFrame, point)) {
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
    for (const Canvas* canvas : Canvas::FrontToBack(scene)) {
        const RectTransform* rect = canvas->GetGameObject().GetRectTransform();
        if (rect == nullptr) {
            continue;  // a canvas on a 3D object has no screen rectangle
        }
        if (Graphic* hit = Search(*rect, Layout::Of(*rect), screenPoint)) {
            return hit;
        }
    }
    return nullptr;
}

}  // namespace Engine::Ui
