/*
 * Gives the PunchMachine move its type and the bot's world position, the origin itself, towards
 * which the base class slides the bot.
 */
#include "match/skills/PunchMachine.h"

#include "engine/assets/FieldCodec.h"

namespace Game::Scripts::Skills {

namespace {

const bool kPunchMachineRegistered =
    Engine::ComponentRegistry::Register<PunchMachine>("PunchMachine");

}  // namespace

Models::SkillType PunchMachine::SkillType() const {
    return Models::SkillType::PunchMachine;
}

glm::vec3 PunchMachine::BotSkillPosition() const {
    return {0.0f, 0.0f, 0.0f};
}

}  // namespace Game::Scripts::Skills
