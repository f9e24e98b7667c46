#pragma once

#include "engine/core/Component.h"
#include "engine/events/Event.h"

namespace Engine::Ui {

// A clickable screen element. Listeners run on a click while the button is
// interactable and active.
class Button : public Component {
public:
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }

    // The click listeners.
    Event<>& OnClick() { return _onClick; }

private:
    bool _interactable = true;
    Event<> _onClick;
};

}  // namespace Engine::Ui
