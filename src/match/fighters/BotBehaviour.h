#pragma once

#include "match/fighters/CharacterBehaviour.h"

namespace Game::Scripts::Behaviours {

// The computer's fighter: picks its moves at random.
class BotBehaviour : public CharacterBehaviour {
public:
    static constexpr float ChoiceDelayInSeconds = 1.0f;

    static Engine::FieldList<BotBehaviour> Fields();

    // Raised with the bot's chosen move.
    static Engine::Event<Models::SkillType> SkillTypeSelected;

    // After a second of real time, picks one of the seven moves uniformly
    // (repeats allowed) and raises SkillTypeSelected.
    void ChooseRandomSkill();

    bool IsPlayerFighter() const override;
};

}  // namespace Game::Scripts::Behaviours
