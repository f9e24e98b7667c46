#include "navigation/support/Press.h"

#include "engine/core/GameObject.h"

namespace NavigationTests {

void Press(Engine::Ui::Button& button) {
    if (button.Interactable() && button.IsActiveAndEnabled()) {
        button.OnClick().Invoke();
    }
}

}  // namespace NavigationTests
