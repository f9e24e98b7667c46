/*
 * Computes where elements lie on the screen by walking from the root down to the element. A Frame
 * carries the rectangle in pixels, the size in the element's own units, and the pixels per unit;
 * Child derives one frame from its parent's. Nothing is cached, so each query follows the whole
 * parent chain again. The setters invert the same formulas, so a change to Child or AnchorPoint
 * must be matched in them.
 */
#include "engine/ui/Layout.h"

#include <vector>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"

namespace Engine::Ui {

namespace {

RectTransform* RectParent(const RectTransform& element) {
    Transform* parent = element.Parent();
    return parent ? parent->GetGameObject().GetRectTransform() : nullptr;
}

// Stretched anchors are blended by the pivot: anchors 0 and 1 with pivot 0.25 give the point a
// quarter of the way across the parent.
glm::vec2 AnchorPoint(const Layout::Frame& parent, const RectTransform& child) {
    glm::vec2 anchor = glm::mix(child.AnchorMin(), child.AnchorMax(), child.Pivot());
    return parent.screen.min + parent.screen.size * anchor;
}

glm::vec2 PlatformScreen() {
    const Platform& platform = Platform::Current();
    return {static_cast<float>(platform.ScreenWidth()),
            static_cast<float>(platform.ScreenHeight())};
}

}  // namespace

Layout::Frame Layout::Root(const RectTransform& root) {
    return Root(root, PlatformScreen());
}

Layout::Frame Layout::Root(const RectTransform& root, glm::vec2 screen) {
    const Canvas* canvas = root.GetGameObject().GetComponent<Canvas>();
    float scale = canvas ? canvas->ScaleFactor(screen) : 1.0f;
    // The root fills the screen whatever its own anchors say. A 200-pixel side at scale 2 is 100
    // units long.
    return Frame{Rect{glm::vec2(0.0f), screen}, screen / scale, glm::vec2(scale)};
}

// Example on one axis: a parent 200 pixels wide from 0, 100 units at scale 2. A child with both
// anchors and pivot at 0.5, position 10, size delta 20 and local scale 1 has its pivot at 100 + 20
// = 120 and covers 100 to 140.
Layout::Frame Layout::Child(const Frame& parent, const RectTransform& child) {
    glm::vec2 pivotPoint = AnchorPoint(parent, child) + child.AnchoredPosition() * parent.scale;
    glm::vec2 scale = parent.scale * glm::vec2(child.LocalScale());
    glm::vec2 size = (child.AnchorMax() - child.AnchorMin()) * parent.size + child.SizeDelta();
    Frame frame{Rect{}, size, scale};
    // A negative size yields a rectangle of size -1 at the pivot, while the frame still reports
    // the computed size and scale.
    if (size.x < 0.0f || size.y < 0.0f) {
        frame.screen = Rect{pivotPoint, glm::vec2(-1.0f)};
        return frame;
    }
    // A negative scale mirrors the rectangle about the pivot.
    glm::vec2 low = pivotPoint - size * child.Pivot() * scale;
    glm::vec2 high = pivotPoint + size * (1.0f - child.Pivot()) * scale;
    frame.screen = Rect{glm::min(low, high), glm::abs(high - low)};
    return frame;
}

Layout::Frame Layout::Of(const RectTransform& element) {
    return Of(element, PlatformScreen());
}

Layout::Frame Layout::Of(const RectTransform& element, glm::vec2 screen) {
    std::vector<const RectTransform*> chain{&element};
    // Stops at the first parent without a RectTransform, so the element below it is treated as the
    // root.
    while (const RectTransform* parent = RectParent(*chain.back())) {
        chain.push_back(parent);
    }
    Frame frame = Root(*chain.back(), screen);
    // The last entry is the root, already handled, so a chain of three visits indices 1 and 0, and
    // a chain of one visits none.
    for (size_t i = chain.size() - 1; i-- > 0;) {
        frame = Child(frame, *chain[i]);
    }
    return frame;
}

glm::vec2 Layout::ScreenPosition(const RectTransform& element) {
    const RectTransform* parent = RectParent(element);
    if (parent == nullptr) {
        Rect screen = Root(element).screen;
        return screen.min + screen.size * element.Pivot();
    }
    Frame parentFrame = Of(*parent);
    return AnchorPoint(parentFrame, element) + element.AnchoredPosition() * parentFrame.scale;
}

// The inverse of ScreenPosition. A root has no parent frame to be placed in, so the call leaves it
// unchanged.
void Layout::SetScreenPosition(RectTransform& element, glm::vec2 screenPoint) {
    const RectTransform* parent = RectParent(element);
    if (parent == nullptr) {
        return;
    }
    Frame parentFrame = Of(*parent);
    if (parentFrame.scale.x == 0.0f || parentFrame.scale.y == 0.0f) {
        return;  // a collapsed parent: no anchored position reaches the point
    }
    element.SetAnchoredPosition((screenPoint - AnchorPoint(parentFrame, element)) /
                                parentFrame.scale);
}

void Layout::SetParentKeepingScreenRect(RectTransform& element, Transform* parent) {
    // Both measurements must come before SetParent, since they depend on the old parent chain.
    const glm::vec2 pivotPoint = ScreenPosition(element);
    const Frame before = Of(element);
    element.SetParent(parent);
    const RectTransform* rectParent = RectParent(element);
    if (rectParent == nullptr) {
        return;
    }
    const Frame parentFrame = Of(*rectParent);
    if (parentFrame.scale.x == 0.0f || parentFrame.scale.y == 0.0f) {
        return;
    }
    // The same pixels per unit, the same size in its own units, the pivot on the same point.
    const glm::vec2 scale = before.scale / parentFrame.scale;
    // With 2 pixels per unit before and 4 in the new parent, the local scale becomes 0.5. Depth
    // scale is kept.
    element.SetLocalScale(glm::vec3(scale, element.LocalScale().z));
    // Child's size formula solved for the size delta: a size of 100 with anchors spanning half of
    // an 80-unit parent needs 100 - 40 = 60.
    element.SetSizeDelta(before.size -
                         (element.AnchorMax() - element.AnchorMin()) * parentFrame.size);
    SetScreenPosition(element, pivotPoint);
}

}  // namespace Engine::Ui
