#pragma once

#include <glm/vec2.hpp>

#include "engine/ui/Rect.h"

namespace Engine {
class RectTransform;
class Transform;
}  // namespace Engine

namespace Engine::Ui {

// Lays screen elements out against the platform's screen size, headless.
//
// The topmost rect of a hierarchy fills the screen (scaled by its canvas, if
// it has one). Every element below it is placed in its parent's rectangle:
// the anchors mark two points of the parent (equal anchors: one point; apart:
// the element stretches with the parent), the element's size is the anchors'
// span plus its size delta, and its pivot sits at the anchor point between
// them plus the anchored position. Sizes and positions are in the parent's
// units; the element's local scale (x, y) scales its rectangle about its pivot
// and everything below it. Local position and rotation play no part: screen
// rectangles stay axis-aligned. A negative size leaves the element empty.
class Layout {
public:
    // An element as laid out: its rectangle in pixels, its size in its own
    // units and how many pixels one of its units is.
    struct Frame {
        Rect screen;
        glm::vec2 size{0.0f};
        glm::vec2 scale{1.0f};
    };

    // The frame of the topmost rect of a hierarchy: the whole screen, the platform's
    // unless a screen size is given (a frame being collected for that size).
    static Frame Root(const RectTransform& root);
    static Frame Root(const RectTransform& root, glm::vec2 screen);
    static Frame Child(const Frame& parent, const RectTransform& child);
    static Frame Of(const RectTransform& element);
    static Frame Of(const RectTransform& element, glm::vec2 screen);

    // The element's rectangle in screen pixels (origin bottom left, y up).
    static Rect ScreenRect(const RectTransform& element) { return Of(element).screen; }
    // Where the element's pivot is on the screen.
    static glm::vec2 ScreenPosition(const RectTransform& element);
    // Moves the element (through its anchored position) so that its pivot is
    // at that screen point. The topmost rect, which fills the screen, stays.
    static void SetScreenPosition(RectTransform& element, glm::vec2 screenPoint);
    // Makes the element a child of `parent` where it stays on the screen: the same
    // rectangle, with its anchors and pivot kept and its anchored position, size delta
    // and scale made up for the new parent. (Transform::SetParent keeps a world
    // position, which layout does not read.) Under no rectangle, or one collapsed to
    // nothing, it is re-parented as it is.
    static void SetParentKeepingScreenRect(RectTransform& element, Transform* parent);
};

}  // namespace Engine::Ui
