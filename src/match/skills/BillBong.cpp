/*
 * Gives the BillBong move its type and the bot's world position, z -0.15, towards which the base
 * class slides the bot.
 */
#include "match/skills/BillBong.h"

#include "engine/assets/FieldCodec.h"

namespace Game::Scripts::Skills {

namespace {

const bool kBillBongRegistered = Engine::ComponentRegistry::Register<BillBong>("BillBong");

}  // namespace

Models::SkillType BillBong::SkillType() const {
    return Models::SkillType::BillBong;
}

glm::vec3 BillBong::BotSkillPosition() const {
    return {0.0f, 0.0f, -0.15f};
}

}  // namespace Game::Scripts::Skills
