#pragma once

#include "engine/ui/PointerEventData.h"

namespace Engine::Ui {

// Handles the end of a drag that began over its element (release or cancel).
class IEndDragHandler {
public:
    virtual void OnEndDrag(const PointerEventData& eventData) = 0;

protected:
    ~IEndDragHandler() = default;
};

}  // namespace Engine::Ui
