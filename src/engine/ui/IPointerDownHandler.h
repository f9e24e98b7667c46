#pragma once

#include "engine/ui/PointerEventData.h"

namespace Engine::Ui {

// Handles a pointer going down over its element or one below it in the
// hierarchy; the UI calls the nearest such component above the element hit.
class IPointerDownHandler {
public:
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;

protected:
    ~IPointerDownHandler() = default;
};

}  // namespace Engine::Ui
