/*
 * Gives this move its type, spelled Chokeslam in the enum, and the bot's world position for the
 * slide, z -0.45.
 */
#include "match/skills/ChokeSlam.h"

#include "engine/assets/FieldCodec.h"

namespace Game::Scripts::Skills {

namespace {

const bool kChokeSlamRegistered = Engine::ComponentRegistry::Register<ChokeSlam>("ChokeSlam");

}  // namespace

Models::SkillType ChokeSlam::SkillType() const {
    return Models::SkillType::Chokeslam;
}

glm::vec3 ChokeSlam::BotSkillPosition() const {
    return {0.0f, 0.0f, -0.45f};
}

}  // namespace Game::Scripts::Skills
