/*
 * Gives the Capoeira move its type and the bot's world position, z -0.3, towards which the base
 * class slides the bot.
 */
#include "match/skills/Capoeira.h"

#include "engine/assets/FieldCodec.h"

namespace Game::Scripts::Skills {

namespace {

const bool kCapoeiraRegistered = Engine::ComponentRegistry::Register<Capoeira>("Capoeira");

}  // namespace

Models::SkillType Capoeira::SkillType() const {
    return Models::SkillType::Capoeira;
}

glm::vec3 Capoeira::BotSkillPosition() const {
    return {0.0f, 0.0f, -0.3f};
}

}  // namespace Game::Scripts::Skills
