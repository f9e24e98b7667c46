#pragma once

#include "engine/ui/PointerEventData.h"

namespace Engine::Ui {

// Handles the start of a drag: a pointer that went down over its element moved
// past the drag threshold.
class IBeginDragHandler {
public:
    virtual void OnBeginDrag(const PointerEventData& eventData) = 0;

protected:
    ~IBeginDragHandler() = default;
};

}  // namespace Engine::Ui
