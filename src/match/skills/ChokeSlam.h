/*
 * Declares a Skill that differs from other moves only in type and bot position.
 */
#pragma once

#include "match/skills/Skill.h"

namespace Game::Scripts::Skills {

class ChokeSlam : public Skill {
public:
    Models::SkillType SkillType() const override;
    glm::vec3 BotSkillPosition() const override;
};

}  // namespace Game::Scripts::Skills
