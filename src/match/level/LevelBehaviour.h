#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/scene_settings/SkyMaterialRef.h"
#include "match/behaviours/PowerBarBehaviour.h"
#include "match/behaviours/RandomTapTiming.h"
#include "match/fighters/BotBehaviour.h"
#include "match/fighters/PlayerBehaviour.h"
#include "match/level/AttackOrder.h"
#include "match/skills/Skill.h"
#include "screens/models/SkillDataObject.h"
#include "screens/models/SkillType.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Behaviours {

// One loaded level: the arena with both fighters, their cameras and marks and
// the player's power bar. It runs one fight of alternating turns and raises
// Completed when a fighter has died.
class LevelBehaviour : public Engine::Component {
public:
    static Engine::FieldList<LevelBehaviour> Fields();

    static Engine::Event<> Started;
    static Engine::Event<bool> Completed;

    // onInitialized runs right after the sky is installed, before the fight is set up.
    void Initialize(std::function<void()> onInitialized);
    void OnSkillSelected(Models::SkillType skillSelected);
    void OnCharacterBackup(CharacterBehaviour& character);
    void OnCharacterDead(CharacterBehaviour& character);
    void Complete(bool isSuccess, float delayTime = 0.0f);
    void RegisterEvents();
    void UnregisterEvents();
    void Dispose();

    // Why this level cannot hold a fight (a fighter, the power bar, a camera or
    // a mark missing, or a damage range upside down); empty when it can.
    std::string Fault() const;

    PlayerBehaviour* Player() const { return _player.Get(); }
    BotBehaviour* Bot() const { return _bot.Get(); }
    PowerBarBehaviour* PowerBar() const { return _powerBarBehaviour.Get(); }
    const Models::AttackOrder& Order() const { return _attackOrder; }
    int PlayerHealth() const { return _playerHealth; }
    int BotHealth() const { return _botHealth; }
    int PlayerMinAttackDamage() const { return _playerMinAttackDamage; }
    int PlayerMaxAttackDamage() const { return _playerMaxAttackDamage; }
    int BotMinAttackDamage() const { return _botMinAttackDamage; }
    int BotMaxAttackDamage() const { return _botMaxAttackDamage; }

protected:
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    void OnAttack(Models::SkillType skill, int damage);

    Engine::SkyMaterialRef _skybox;
    Engine::Handle<PlayerBehaviour> _player;
    Engine::Handle<BotBehaviour> _bot;
    Models::AttackOrder _attackOrder;
    std::vector<Models::SkillDataObject> _skills;
    int _playerHealth = 100;
    int _botHealth = 100;
    int _playerMinAttackDamage = 10;
    int _playerMaxAttackDamage = 30;
    int _botMinAttackDamage = 10;
    int _botMaxAttackDamage = 30;
    Engine::Handle<PowerBarBehaviour> _powerBarBehaviour;
    std::unique_ptr<RandomTapTiming> _randomTapTiming;
    ITapTiming* _powerBarTapTiming = nullptr;
    std::map<Models::SkillType, Engine::Handle<Skills::Skill>> _skillsBySkillType;
    bool _registered = false;
};

}  // namespace Game::Scripts::Behaviours
