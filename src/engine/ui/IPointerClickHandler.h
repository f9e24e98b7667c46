#pragma once

#include "engine/ui/PointerEventData.h"

namespace Engine::Ui {

// Handles a click: a pointer went down and up over its element, and no drag of
// another component took the gesture over.
class IPointerClickHandler {
public:
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;

protected:
    ~IPointerClickHandler() = default;
};

}  // namespace Engine::Ui
