#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/assets/FieldListFwd.h"
#include "engine/core/Component.h"
#include "engine/core/LayoutChanges.h"

namespace Engine {
class Scene;
}

namespace Engine::Ui {

// The root of a tree of screen elements. Canvases draw and catch pointers in
// the order of their sorting order, the highest on top; between equal orders
// the canvas created later is on top. A canvas below another canvas is a layer
// of its own, laid out inside its parent like any element.
//
// A canvas at the root of the hierarchy fills the screen. With a reference
// resolution (both sides above 0) its units scale with the screen, so layouts
// made for the reference hold on other screens: one unit is ScaleFactor()
// pixels, blended between the width ratio (match 0) and the height ratio
// (match 1) in log space, so that halving one side and doubling the other
// cancel out at match 0.5. A canvas set to expand takes the smaller of the two
// ratios instead, so the whole reference area fits on any screen, upright or
// sideways (the screen only adds room on one axis). Without a reference, a unit
// is a pixel. Nested canvases take their parent's scale.
class Canvas : public Component {
public:
    // The fields that screen files set.
    static FieldList<Canvas> Fields();

    Canvas();

    // The enabled canvases of active objects in that scene, the one drawn on
    // top first. Kept as canvases enable and disable, so pointer routing need
    // not walk the whole scene.
    static std::vector<Canvas*> FrontToBack(const Scene& scene);

    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) {
        _sortingOrder = order;
        LayoutChanges::Note();
    }

    const glm::vec2& ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(const glm::vec2& resolution) {
        _referenceResolution = resolution;
        LayoutChanges::Note();
    }
    float MatchWidthOrHeight() const { return _matchWidthOrHeight; }
    // Clamped to 0...1.
    void SetMatchWidthOrHeight(float match);
    bool Expand() const { return _expand; }
    void SetExpand(bool expand) {
        _expand = expand;
        LayoutChanges::Note();
    }

    // Pixels per canvas unit on a screen of that size in pixels; 1 without a
    // usable reference resolution or screen size.
    float ScaleFactor(glm::vec2 screenSize) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t _creation;
    int _sortingOrder = 0;
    glm::vec2 _referenceResolution{0.0f};
    float _matchWidthOrHeight = 0.0f;
    bool _expand = false;
};

}  // namespace Engine::Ui
