/*
 * Hands the button's rectangle to the tap helper instead of calling a click handler directly.
 */
#include "navigation/support/Press.h"

#include "engine/core/GameObject.h"
#include "support/Tap.h"

namespace NavigationTests {

void Press(Engine::Ui::Button& button) {
    TestSupport::Tap(*button.GetGameObject().GetRectTransform());
}

}  // namespace NavigationTests
