/*
 * Stores the anchors, pivot, offset and size of a screen element and reports each write to
 * LayoutChanges, whose count tells a kept layout that it is out of date. The getters hand out
 * const references, so a change has to go through a setter to be counted.
 */
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/LayoutChanges.h"
#include "engine/core/Transform.h"

namespace Engine {

// The transform of a screen element: placed by anchors, pivot and an anchored
// position inside its parent rectangle, in canvas units.
class RectTransform : public Transform {
public:
    const glm::vec2& AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(const glm::vec2& position) {
        _anchoredPosition = position;
        // Noted even when the value is the same as before. The inherited world matrix is not
        // marked stale, since LocalMatrix reads none of these fields.
        LayoutChanges::Note();
    }
    const glm::vec2& SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(const glm::vec2& size) {
        _sizeDelta = size;
        LayoutChanges::Note();
    }
    const glm::vec2& AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(const glm::vec2& anchor) {
        _anchorMin = anchor;
        LayoutChanges::Note();
    }
    const glm::vec2& AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(const glm::vec2& anchor) {
        _anchorMax = anchor;
        LayoutChanges::Note();
    }
    const glm::vec2& Pivot() const { return _pivot; }
    void SetPivot(const glm::vec2& pivot) {
        _pivot = pivot;
        LayoutChanges::Note();
    }

private:
    glm::vec2 _anchoredPosition{0.0f};
    glm::vec2 _sizeDelta{100.0f};
    glm::vec2 _anchorMin{0.5f};
    glm::vec2 _anchorMax{0.5f};
    glm::vec2 _pivot{0.5f};
};

}  // namespace Engine
