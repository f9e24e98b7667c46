#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "match/fighters/BotBehaviour.h"
#include "match/fighters/PlayerBehaviour.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Models {

// Whose turn it is, and the scene set up for it: the live camera, both
// fighters on their marks and what prompts the next attack.
class AttackOrder {
public:
    static constexpr float PromptDelayInSeconds = 1.0f;

    static Engine::FieldList<AttackOrder> Fields();

    void Init(Behaviours::PlayerBehaviour& player, Behaviours::BotBehaviour& bot);
    void ChangeOrderOfAttack();
    void PrepareForPlayer();
    void PrepareForOpponent();

    bool IsPlayerOrder() const { return _isPlayerOrder; }
    Behaviours::CharacterBehaviour* Attacker() const;
    Behaviours::CharacterBehaviour* VictimChar() const;
    glm::vec3 TargetBotPosition() const;
    glm::vec3 PlayerCameraPosition() const;
    // Why the record cannot set up a turn (a camera or mark missing); empty when it can.
    std::string Fault() const;

private:
    void PlaceFighters();
    static void SetCameraLive(const Engine::Handle<Engine::VirtualCamera>& on,
                              const Engine::Handle<Engine::VirtualCamera>& off);

    Engine::Handle<Engine::VirtualCamera> _playerCamera;
    Engine::Handle<Engine::VirtualCamera> _opponentCamera;
    Engine::Handle<Engine::Transform> _playerTargetPos;
    Engine::Handle<Engine::Transform> _botTargetPos;
    Engine::Handle<Behaviours::PlayerBehaviour> _player;
    Engine::Handle<Behaviours::BotBehaviour> _bot;
    bool _isPlayerOrder = false;
};

}  // namespace Game::Scripts::Models
