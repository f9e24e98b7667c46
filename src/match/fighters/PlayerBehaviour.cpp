/*
 * Registers the player's fighter as a component by name; it takes its base's fields unchanged and
 * reports itself as the player's.
 */
#include "match/fighters/PlayerBehaviour.h"

#include "engine/assets/FieldCodec.h"

namespace Game::Scripts::Behaviours {

namespace {

const bool kPlayerBehaviourRegistered =
    Engine::ComponentRegistry::Register<PlayerBehaviour>("PlayerBehaviour");

}  // namespace

Engine::FieldList<PlayerBehaviour> PlayerBehaviour::Fields() {
    return Engine::FieldList<PlayerBehaviour>().Include(CharacterBehaviour::Fields());
}

bool PlayerBehaviour::IsPlayerFighter() const {
    return true;
}

}  // namespace Game::Scripts::Behaviours
