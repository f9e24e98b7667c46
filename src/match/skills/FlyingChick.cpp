/*
 * Gives the FlyingChick move its type and the bot's world position, z -0.3, towards which the base
 * class slides the bot.
 */
#include "match/skills/FlyingChick.h"

#include "engine/assets/FieldCodec.h"

namespace Game::Scripts::Skills {

namespace {

const bool kFlyingChickRegistered = Engine::ComponentRegistry::Register<FlyingChick>("FlyingChick");

}  // namespace

Models::SkillType FlyingChick::SkillType() const {
    return Models::SkillType::FlyingChick;
}

glm::vec3 FlyingChick::BotSkillPosition() const {
    return {0.0f, 0.0f, -0.3f};
}

}  // namespace Game::Scripts::Skills
