#include "engine/ui/Raycaster.h"

#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/core/LayoutChanges.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace Engine::Ui {

namespace {

// A graphic where the search would reach it, with its rectangle laid out.
struct HitCandidate {
    Rect screen;
    Graphic* graphic;
};

// Every screen of the scene laid out once, its graphics in the order a search
// meets them: canvases front to back, and within one the last drawn first. Kept
// until a rectangle, the hierarchy, a component or a canvas change (LayoutChanges
// counts them all) or the screen does; what can change without moving anything
// (active flags, a graphic's enabled and raycast flags) is read at each search.
struct PointerTargets {
    uint64_t layoutChanges = 0;
    glm::vec2 screen{-1.0f};
    std::vector<HitCandidate> targets;
    bool built = false;
};

// Screen elements are RectTransforms exactly; comparing the type is much
// cheaper than a dynamic cast, and this runs for every element laid out.
const RectTransform* AsRect(const Transform& transform) {
    return typeid(transform) == typeid(RectTransform)
               ? static_cast<const RectTransform*>(&transform)
               : nullptr;
}

// Children from the last, each before its parent; elements below a nested canvas
// belong to that canvas's layer and are laid out with it. The canvas's own graphic
// counts.
void FlattenForRaycast(const RectTransform& element, const Layout::Frame& frame,
                       std::vector<HitCandidate>& out) {
    const auto& children = element.Children();
    for (size_t i = children.size(); i-- > 0;) {
        const RectTransform* rect = AsRect(*children[i]);
        if (rect == nullptr || rect->GetGameObject().GetComponent<Canvas>() != nullptr) {
            continue;
        }
        FlattenForRaycast(*rect, Layout::Child(frame, *rect), out);
    }
    if (Graphic* graphic = element.GetGameObject().GetComponent<Graphic>()) {
        out.push_back({frame.screen, graphic});
    }
}

const PointerTargets& LaidOutTargets(Scene& scene) {
    PointerTargets& kept = scene.State<PointerTargets>();
    const Platform& platform = Platform::Current();
    const glm::vec2 screen{static_cast<float>(platform.ScreenWidth()),
                           static_cast<float>(platform.ScreenHeight())};
    if (kept.built && kept.layoutChanges == LayoutChanges::Count() && kept.screen == screen) {
        return kept;
    }
    kept.targets.clear();
    for (const Canvas* canvas : Canvas::FrontToBack(scene)) {
        if (const RectTransform* rect = canvas->GetGameObject().GetRectTransform()) {
            FlattenForRaycast(*rect, Layout::Of(*rect, screen), kept.targets);
        }
        // A canvas on a 3D object has no screen rectangle.
    }
    kept.layoutChanges = LayoutChanges::Count();
    kept.screen = screen;
    kept.built = true;
    return kept;
}

}  // namespace

Graphic* Raycaster::Raycast(const Scene& scene, glm::vec2 screenPoint) {
    // Filling the kept layout changes nothing that users of the scene can see.
    for (const HitCandidate& target : LaidOutTargets(const_cast<Scene&>(scene)).targets) {
        // An inactive element below the canvas is not searched, nor anything under it;
        // the canvas itself is active, or it would not be listed.
        if (target.screen.Contains(screenPoint) && target.graphic->Enabled() &&
            target.graphic->RaycastTarget() &&
            target.graphic->GetGameObject().ActiveInHierarchy()) {
            return target.graphic;
        }
    }
    return nullptr;
}

}  // namespace Engine::Ui
