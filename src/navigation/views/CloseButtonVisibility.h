#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/ui/Button.h"

namespace BrixelNavigation {

// Shows or hides a view's close button with its extra elements, and attaches
// the click listener only while the button is shown. A view without a close
// button leaves its elements alone.
void SetCloseButtonVisibility(const Engine::Handle<Engine::Ui::Button>& closeButton,
                              const std::vector<Engine::Handle<Engine::GameObject>>& elements,
                              bool willBeOpened, const Engine::Event<>::Handler& listener);

}  // namespace BrixelNavigation
