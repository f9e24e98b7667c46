#pragma once

#include <string>

#include "engine/assets/TemplateRef.h"
#include "screens/models/SkillType.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Models {

// One move as asset data: the template of the move's scene object and the
// pictures of its button. The move's type is written beside the template,
// because the screens read it without creating the move's object (the
// object's own component lives in the match layer, which checks that both
// agree when it creates it).
struct SkillDataObject {
    static Engine::FieldList<SkillDataObject> Fields();

    // The template of the move's scene object, which carries its Skill component.
    Engine::TemplateRef Skill;
    // Sprite resource paths.
    std::string Icon;
    std::string ActiveSprite;
    Models::SkillType Type = Models::SkillType::SpinMaster;
};

}  // namespace Game::Scripts::Models
