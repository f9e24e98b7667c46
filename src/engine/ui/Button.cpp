/*
 * Turns pointer notifications into a pressed flag, a tint and click events. Each change of state
 * made through these methods ends in ApplyTint, which works out the colour anew from the two
 * flags, so no earlier tint has to be remembered. The tint goes to the graphic that TargetGraphic
 * finds at that moment.
 */
#include "engine/ui/Button.h"

#include "engine/assets/FieldCodec.h"
#include "engine/audio/Sound.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace Engine::Ui {

void Button::SetInteractable(bool interactable) {
    _interactable = interactable;
    // Dropping the press here means a button made interactable again mid-press shows its normal
    // colour, not the pressed one.
    if (!interactable) {
        _pressed = false;
    }
    ApplyTint();
}

Graphic* Button::TargetGraphic() const {
    if (Graphic* target = _targetGraphic.Get()) {
        return target;
    }
    return GetGameObject().GetComponent<Graphic>();
}

void Button::SetTargetGraphic(Graphic* graphic) {
    _targetGraphic = graphic;
    ApplyTint();
}

void Button::SetNormalColor(const glm::vec4& color) {
    _normalColor = color;
    ApplyTint();
}

void Button::SetPressedColor(const glm::vec4& color) {
    _pressedColor = color;
    ApplyTint();
}

void Button::SetDisabledColor(const glm::vec4& color) {
    _disabledColor = color;
    ApplyTint();
}

void Button::OnPointerDown(const PointerEventData& /*eventData*/) {
    if (_interactable) {
        _pressed = true;
        ApplyTint();
    }
}

// Has no interactable check, unlike OnPointerDown: a release must clear the press whatever
// happened in between.
void Button::OnPointerUp(const PointerEventData& /*eventData*/) {
    _pressed = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData& /*eventData*/) {
    // Checked again at the click, since the button may have been switched off after the pointer
    // went down.
    if (_interactable && IsActiveAndEnabled()) {
        Audio::Sound::Play(Audio::SoundId::ButtonTap);
        _onClick.Invoke();
    }
}

void Button::OnEnable() {
    ApplyTint();
}

void Button::OnDisable() {
    _pressed = false;
    ApplyTint();
}

// Disabled wins over pressed, and pressed over normal. Does nothing when no graphic is found.
void Button::ApplyTint() {
    if (Graphic* target = TargetGraphic()) {
        target->SetTint(!_interactable ? _disabledColor : _pressed ? _pressedColor : _normalColor);
    }
}

FieldList<Button> Button::Fields() {
    return FieldList<Button>()
        .Add("_interactable", &Button::_interactable)
        .Add("_targetGraphic", &Button::_targetGraphic)
        .Add("_normalColor", &Button::_normalColor)
        .Add("_pressedColor", &Button::_pressedColor)
        .Add("_disabledColor", &Button::_disabledColor);
}

namespace {
const bool kButtonRegistered = ComponentRegistry::Register<Button>("Button");
}  // namespace

}  // namespace Engine::Ui
