/*
 * Gives the LastRide move its type and the bot's world position, z -0.4, towards which the base
 * class slides the bot.
 */
#include "match/skills/LastRide.h"

#include "engine/assets/FieldCodec.h"

namespace Game::Scripts::Skills {

namespace {

const bool kLastRideRegistered = Engine::ComponentRegistry::Register<LastRide>("LastRide");

}  // namespace

Models::SkillType LastRide::SkillType() const {
    return Models::SkillType::LastRide;
}

glm::vec3 LastRide::BotSkillPosition() const {
    return {0.0f, 0.0f, -0.4f};
}

}  // namespace Game::Scripts::Skills
