/*
 * Binds each member to its name in the asset data, so a name changed here has to change in the
 * data too.
 */
#include "screens/models/SkillDataObject.h"

#include "engine/assets/FieldCodec.h"

namespace Game::Scripts::Models {

Engine::FieldList<SkillDataObject> SkillDataObject::Fields() {
    return Engine::FieldList<SkillDataObject>()
        .Add("Skill", &SkillDataObject::Skill)
        .Add("Icon", &SkillDataObject::Icon)
        .Add("ActiveSprite", &SkillDataObject::ActiveSprite)
        .Add("Type", &SkillDataObject::Type);
}

}  // namespace Game::Scripts::Models
