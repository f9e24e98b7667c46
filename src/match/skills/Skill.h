#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "screens/models/SkillType.h"

namespace Game::Scripts::Behaviours {
class BotBehaviour;
class PlayerBehaviour;
}  // namespace Game::Scripts::Behaviours

namespace Game::Scripts::Skills {

// One fighting move's scene object: when the move starts it slides the bot to
// the distance from the player that the move's animation needs. The animation
// itself is started by the move type's name.
class Skill : public Engine::Component {
public:
    static constexpr float AdjustDurationInSeconds = 0.7f;

    virtual Models::SkillType SkillType() const = 0;
    // Where the bot stands for this move, in world space.
    virtual glm::vec3 BotSkillPosition() const = 0;
    // Called at the start of every attack, whoever attacks.
    virtual void ExecuteSkill(Behaviours::PlayerBehaviour& player, Behaviours::BotBehaviour& bot);

    // Tweens the bot's world position to BotSkillPosition over 0.7 s.
    void AdjustBotPosition(Behaviours::BotBehaviour& bot);
};

}  // namespace Game::Scripts::Skills
