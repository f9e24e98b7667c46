/*
 * Declares a character that differs from its base only in answering that it is the player's.
 */
#pragma once

#include "match/fighters/CharacterBehaviour.h"

namespace Game::Scripts::Behaviours {

// The player's fighter.
class PlayerBehaviour : public CharacterBehaviour {
public:
    static Engine::FieldList<PlayerBehaviour> Fields();

    bool IsPlayerFighter() const override;
};

}  // namespace Game::Scripts::Behaviours
