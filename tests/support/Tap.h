#pragma once

#include "engine/core/RectTransform.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiInput.h"

namespace TestSupport {

// Taps the middle of a screen element through the pointer path, as a finger
// would: whatever is on top there gets the press, and a hidden element gets
// nothing.
inline void Tap(const Engine::RectTransform& element, int pointerId = 0) {
    const glm::vec2 middle = Engine::Ui::Layout::ScreenRect(element).Center();
    Engine::Ui::UiInput& input = Engine::Runtime::Current().Ui();
    input.PointerDown(pointerId, middle);
    input.PointerUp(pointerId, middle);
}

}  // namespace TestSupport
