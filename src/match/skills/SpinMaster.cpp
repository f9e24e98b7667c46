/*
 * Gives the SpinMaster move its type and the bot's world position, z -0.2, towards which the base
 * class slides the bot.
 */
#include "match/skills/SpinMaster.h"

#include "engine/assets/FieldCodec.h"

namespace Game::Scripts::Skills {

namespace {

const bool kSpinMasterRegistered = Engine::ComponentRegistry::Register<SpinMaster>("SpinMaster");

}  // namespace

Models::SkillType SpinMaster::SkillType() const {
    return Models::SkillType::SpinMaster;
}

glm::vec3 SpinMaster::BotSkillPosition() const {
    return {0.0f, 0.0f, -0.2f};
}

}  // namespace Game::Scripts::Skills
