/*
 * Switches a close button, its companion objects and its click listener together, for popups and
 * overlays alike.
 */
#include "navigation/views/CloseButtonVisibility.h"

namespace BrixelNavigation {

void SetCloseButtonVisibility(const Engine::Handle<Engine::Ui::Button>& closeButton,
                              const std::vector<Engine::Handle<Engine::GameObject>>& elements,
                              bool willBeOpened, const Engine::Event<>::Handler& listener) {
    if (!closeButton) {
        return;
    }
    for (const auto& element : elements) {
        if (element) {
            element->SetActive(willBeOpened);
        }
    }
    closeButton->GetGameObject().SetActive(willBeOpened);
    if (willBeOpened) {
        closeButton->OnClick().Add(listener);
    } else {
        // Showing and hiding must pass an equal handler, or the listener added earlier is not
        // found here.
        closeButton->OnClick().Remove(listener);
    }
}

}  // namespace BrixelNavigation
