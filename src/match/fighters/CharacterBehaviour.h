#pragma once

#include <optional>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "match/fighters/CharacterAnimator.h"
#include "screens/models/IFighter.h"
#include "screens/models/SkillType.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Behaviours {

// A fighter in the arena: its health and latest move, turning attacks into
// animation commands for its model and passing its model's back-up and death
// on to the level.
class CharacterBehaviour : public Engine::Component, public IFighter {
public:
    static constexpr int InitialHealth = 100;

    static Engine::FieldList<CharacterBehaviour> Fields();

    static Engine::Event<CharacterBehaviour&> CharacterBackUp;
    static Engine::Event<CharacterBehaviour&> CharacterDead;

    // Attaches to the model's back-up and death.
    virtual void Init();
    virtual void Dispose();
    // Marks this fighter as the attacker, takes the damage off the victim's
    // health (never below 0) and starts this fighter's latest move on both,
    // the victim's with the death flag when this hit brought it to 0. The
    // model learns whom its blows land on, for their hit-stop and shake.
    virtual void Attack(CharacterBehaviour& attackTo, int damage);

    void StartMove(Models::SkillType skillType);
    // Lowers health by `damage`, never below 0, without animation.
    void GiveDamage(int damage);
    void SetAttacker(bool isAttacker);
    void Dance();

    bool IsDead() const { return Health <= 0; }
    CharacterAnimator* GetCharacterAnimator() const { return _characterAnimator.Get(); }
    // The fighter's colour, for the renderer.
    const glm::vec4& Color() const { return _color; }

    int Health = InitialHealth;
    std::optional<Models::SkillType> SelectedSkillType;

protected:
    void OnDestroy() override;

private:
    void OnCharacterBackUp();
    void OnCharacterDead();

    Engine::Handle<CharacterAnimator> _characterAnimator;
    glm::vec4 _color{1.0f};
    bool _attached = false;
};

}  // namespace Game::Scripts::Behaviours
