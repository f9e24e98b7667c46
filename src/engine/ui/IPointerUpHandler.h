#pragma once

#include "engine/ui/PointerEventData.h"

namespace Engine::Ui {

// Handles the release (or cancel) of a pointer that went down over its element,
// wherever the pointer is by then.
class IPointerUpHandler {
public:
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;

protected:
    ~IPointerUpHandler() = default;
};

}  // namespace Engine::Ui
