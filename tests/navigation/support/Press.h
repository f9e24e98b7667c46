#pragma once

#include "engine/ui/Button.h"

namespace NavigationTests {

// A tap on the button, as a person would make it: nothing happens unless the
// button is shown and interactable.
void Press(Engine::Ui::Button& button);

}  // namespace NavigationTests
