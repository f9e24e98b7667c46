#pragma once

#include "engine/ui/PointerEventData.h"

namespace Engine::Ui {

// Handles each movement of a drag that began over its element.
class IDragHandler {
public:
    virtual void OnDrag(const PointerEventData& eventData) = 0;

protected:
    ~IDragHandler() = default;
};

}  // namespace Engine::Ui
