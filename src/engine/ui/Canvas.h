#pragma once

#include "engine/core/Component.h"

namespace Engine::Ui {

// The root of a tree of screen elements. Canvases draw and catch pointers in
// the order of their sorting order, the highest on top.
class Canvas : public Component {
public:
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

private:
    int _sortingOrder = 0;
};

}  // namespace Engine::Ui
