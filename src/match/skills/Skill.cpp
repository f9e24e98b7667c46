/*
 * Starts a move by tweening the bot to the position that the concrete move returns; the player is
 * not touched, so an override must handle it.
 */
#include "match/skills/Skill.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "match/fighters/BotBehaviour.h"
#include "match/fighters/PlayerBehaviour.h"

namespace Game::Scripts::Skills {

void Skill::ExecuteSkill(Behaviours::PlayerBehaviour& /*player*/, Behaviours::BotBehaviour& bot) {
    AdjustBotPosition(bot);
}

void Skill::AdjustBotPosition(Behaviours::BotBehaviour& bot) {
    Engine::Tween::Move(bot.GetTransform(), BotSkillPosition(), AdjustDurationInSeconds);
}

}  // namespace Game::Scripts::Skills
