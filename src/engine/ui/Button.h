#pragma once

#include <glm/vec4.hpp>

#include "engine/assets/FieldListFwd.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace Engine::Ui {

class Graphic;

// A clickable screen element. Listeners run on a click while the button is
// interactable and active. The button tints its target graphic for its state:
// normal, pressed (from pointer down until that pointer goes up or is
// cancelled) or disabled (not interactable). A button that is not interactable
// still catches the pointer, so nothing behind it is clicked.
class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    // The fields that screen files set.
    static FieldList<Button> Fields();

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);

    // The click listeners.
    Event<>& OnClick() { return _onClick; }

    // The graphic that shows the state: the one set, else the graphic on the
    // button's own object; empty when neither exists.
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);
    const glm::vec4& NormalColor() const { return _normalColor; }
    void SetNormalColor(const glm::vec4& color);
    const glm::vec4& PressedColor() const { return _pressedColor; }
    void SetPressedColor(const glm::vec4& color);
    const glm::vec4& DisabledColor() const { return _disabledColor; }
    void SetDisabledColor(const glm::vec4& color);
    bool IsPressed() const { return _pressed; }

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnPointerClick(const PointerEventData& eventData) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ApplyTint();

    bool _interactable = true;
    Handle<Graphic> _targetGraphic;
    glm::vec4 _normalColor{1.0f};
    glm::vec4 _pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 _disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Event<> _onClick;
    bool _pressed = false;
};

}  // namespace Engine::Ui
