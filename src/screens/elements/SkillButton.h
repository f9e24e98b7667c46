#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/ui/Image.h"
#include "screens/models/SkillType.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Views::Elements {

// One move button of the action bar: a background that the bar colours and the
// move's icon. A click on the button of its object reports the move.
class SkillButton : public Engine::Component {
public:
    static Engine::FieldList<SkillButton> Fields();

    Engine::Event<Models::SkillType> Selected;

    Models::SkillType SkillType() const { return _skillType; }

    void Init(Models::SkillType skillType, std::string activeSprite, std::string skillSprite);
    void ChangeBackgroundSprite(std::string sprite);
    void OnClick();
    // White when interactable, grey when not.
    void ToggleInteractable(bool state);

protected:
    void OnWake() override;

private:
    Engine::Handle<Engine::Ui::Image> _image;
    Models::SkillType _skillType = Models::SkillType::SpinMaster;
    std::string _activeSprite;
    Engine::Handle<Engine::Ui::Image> _skillImage;
};

}  // namespace Game::Scripts::Views::Elements
