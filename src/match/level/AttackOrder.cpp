/*
 * Holds whose turn it is and sets the scene for it. Init flips the turn flag from its starting
 * false, so the player attacks first, and each later ChangeOrderOfAttack hands the turn to the
 * other side. A turn swaps the cameras, returns both fighters to their marks and, after a delay,
 * prompts the attack: the player gets the action bar, while the bot chooses a skill by itself.
 */
#include "match/level/AttackOrder.h"

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "foundation/coroutine/CoroutineController.h"
#include "match/level/InGamePanelGuard.h"
#include "screens/panels/InGamePanel.h"

namespace Game::Scripts::Models {

using BrixelCoroutine::CoroutineController;

void AttackOrder::Init(Behaviours::PlayerBehaviour& player, Behaviours::BotBehaviour& bot) {
    _player = &player;
    _bot = &bot;
    // Both fighters must be stored by now, since the flip places them and schedules the first
    // prompt.
    ChangeOrderOfAttack();
}

void AttackOrder::ChangeOrderOfAttack() {
    _isPlayerOrder = !_isPlayerOrder;
    if (_isPlayerOrder) {
        PrepareForPlayer();
    } else {
        PrepareForOpponent();
    }
}

void AttackOrder::SetCameraLive(const Engine::Handle<Engine::VirtualCamera>& on,
                                const Engine::Handle<Engine::VirtualCamera>& off) {
    // The old camera goes off before the new one comes on, so the two are not active together.
    if (off) {
        off->GetGameObject().SetActive(false);
    }
    if (on) {
        on->GetGameObject().SetActive(true);
    }
}

void AttackOrder::PlaceFighters() {
    if (_player && _playerTargetPos) {
        _player->GetTransform().SetPosition(_playerTargetPos->Position());
    }
    if (_bot && _botTargetPos) {
        _bot->GetTransform().SetPosition(_botTargetPos->Position());
    }
}

void AttackOrder::PrepareForPlayer() {
    SetCameraLive(_playerCamera, _opponentCamera);
    PlaceFighters();
    // The delayed call holds its own handle and not this record, so it still runs correctly after
    // the level or the fighter is gone.
    Engine::Handle<Behaviours::PlayerBehaviour> player = _player;
    CoroutineController::DoAfterGivenTime(PromptDelayInSeconds, [player] {
        // Looked up when the delay ends, because the active panel may have changed since the turn
        // began.
        Views::Panels::InGamePanel* panel = Behaviours::ActiveInGamePanel();
        if (panel != nullptr && player) {
            panel->ActionBarActivate(player->SelectedSkillType);
        }
    });
}

void AttackOrder::PrepareForOpponent() {
    SetCameraLive(_opponentCamera, _playerCamera);
    PlaceFighters();
    Engine::Handle<Behaviours::BotBehaviour> bot = _bot;
    CoroutineController::DoAfterGivenTime(PromptDelayInSeconds, [bot] {
        if (bot) {
            bot->ChooseRandomSkill();
        }
    });
}

Behaviours::CharacterBehaviour* AttackOrder::Attacker() const {
    if (_isPlayerOrder) {
        return _player.Get();
    }
    return _bot.Get();
}

Behaviours::CharacterBehaviour* AttackOrder::VictimChar() const {
    if (_isPlayerOrder) {
        return _bot.Get();
    }
    return _player.Get();
}

// Gives the origin when the mark is missing; a level that passed Fault has one.
glm::vec3 AttackOrder::TargetBotPosition() const {
    return _botTargetPos ? _botTargetPos->Position() : glm::vec3(0.0f);
}

glm::vec3 AttackOrder::PlayerCameraPosition() const {
    return _playerCamera ? _playerCamera->GetTransform().Position() : glm::vec3(0.0f);
}

// Checks only the authored references. The fighters arrive later through Init, and the level
// checks those itself.
std::string AttackOrder::Fault() const {
    if (!_playerCamera || !_opponentCamera) {
        return "a turn camera is missing";
    }
    if (!_playerTargetPos || !_botTargetPos) {
        return "a fighter's mark is missing";
    }
    return {};
}

Engine::FieldList<AttackOrder> AttackOrder::Fields() {
    return Engine::FieldList<AttackOrder>()
        .Add("_playerCamera", &AttackOrder::_playerCamera)
        .Add("_opponentCamera", &AttackOrder::_opponentCamera)
        .Add("_playerTargetPos", &AttackOrder::_playerTargetPos)
        .Add("_botTargetPos", &AttackOrder::_botTargetPos);
}

}  // namespace Game::Scripts::Models
