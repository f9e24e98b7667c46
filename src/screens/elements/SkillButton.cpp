/*
 * Turns a click on its own object's button into a Selected event that carries the move. OnWake
 * wires the click, while Init sets which move is reported and draws the icon. Both images are
 * scene fields and may be unset; the drawing is then skipped and the rest still works.
 */
#include "screens/elements/SkillButton.h"

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

namespace Game::Scripts::Views::Elements {

void SkillButton::OnWake() {
    // The click is wired to the button of this object.
    if (auto* button = GetGameObject().GetComponent<Engine::Ui::Button>()) {
        button->OnClick().Add({this, &SkillButton::OnClick});
    }
}

void SkillButton::Init(Models::SkillType skillType, std::string activeSprite,
                       std::string skillSprite) {
    // Until this is set, a click reports SpinMaster, the default in the header.
    _skillType = skillType;
    _activeSprite = std::move(activeSprite);
    if (_skillImage) {
        _skillImage->SetSprite(std::move(skillSprite));
    }
}

void SkillButton::ChangeBackgroundSprite(std::string sprite) {
    _activeSprite = std::move(sprite);
    if (_image) {
        _image->SetSprite(_activeSprite);
    }
}

void SkillButton::OnClick() {
    Selected.Invoke(_skillType);
}

void SkillButton::ToggleInteractable(bool state) {
    // Tints the background alone; the icon and the click wiring stay as they are.
    if (_image) {
        _image->SetColor(state ? glm::vec4(1.0f) : glm::vec4(0.8f, 0.8f, 0.8f, 1.0f));
    }
}

Engine::FieldList<SkillButton> SkillButton::Fields() {
    return Engine::FieldList<SkillButton>()
        .Add("_image", &SkillButton::_image)
        .Add("_skillImage", &SkillButton::_skillImage);
}

namespace {
const bool kSkillButtonRegistered = Engine::ComponentRegistry::Register<SkillButton>("SkillButton");
}  // namespace

}  // namespace Game::Scripts::Views::Elements
