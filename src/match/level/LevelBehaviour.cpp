/*
 * Runs one fight from set-up to result. Initialize readies the fighters, the turn order, the power
 * bar and the move objects, then subscribes to the static events that bring in chosen moves.
 * OnSkillSelected passes the damage range to a tap timing, whose callback carries the resulting
 * damage into OnAttack, where the move object, the victim and the HUD are served in turn. A
 * back-up event changes the turn; a death event ends in Complete, which raises Completed.
 */
#include "match/level/LevelBehaviour.h"

#include <utility>

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/log/Log.h"
#include "engine/scene_settings/RenderSettings.h"
#include "foundation/coroutine/CoroutineController.h"
#include "match/controllers/InputController.h"
#include "match/flow/AssetController.h"
#include "match/flow/ConfettiBehaviour.h"
#include "match/level/InGamePanelGuard.h"
#include "match/skills/SkillCatalog.h"
#include "match/skills/SkillTypeName.h"
#include "screens/elements/ActionBar.h"
#include "screens/panels/InGamePanel.h"

namespace Game::Scripts::Behaviours {

using BrixelCoroutine::CoroutineController;
using Controllers::AssetController;

Engine::Event<> LevelBehaviour::Started;
Engine::Event<bool> LevelBehaviour::Completed;

namespace {
// The events are static, so their listeners are not tied to one level's lifetime; this reset
// empties both lists.
const bool kLevelBehaviourReset = Engine::StaticState::RegisterReset([] {
    LevelBehaviour::Started.Clear();
    LevelBehaviour::Completed.Clear();
});
}  // namespace

// Needs Fault() to be empty first, since both fighters and the power bar are dereferenced here
// without a check.
void LevelBehaviour::Initialize(std::function<void()> onInitialized) {
    Engine::RenderSettings::SetSkybox(_skybox.Get());
    if (onInitialized) {
        onInitialized();
    }
    _randomTapTiming = std::make_unique<RandomTapTiming>();
    _powerBarTapTiming = _powerBarBehaviour.Get();
    if (Controllers::InputController* input = Controllers::InputController::Instance()) {
        input->Toggle(true);
    }
    _player->Init();
    _player->Health = _playerHealth;
    _bot->Init();
    _bot->Health = _botHealth;
    _attackOrder.Init(*_player, *_bot);
    Engine::Transform& bar = _powerBarBehaviour->GetTransform();
    bar.GetGameObject().SetActive(false);
    const glm::vec3 mark = _attackOrder.TargetBotPosition();
    // The bar takes the bot mark's x and z but keeps its own height: a mark at (1, 0, 2) and a bar
    // at y 1.5 give (1, 1.5, 2).
    bar.SetPosition({mark.x, bar.Position().y, mark.z});
    // Comes after both tap timings and the turn order are set, because selections can arrive from
    // here on and use them.
    RegisterEvents();
    Started.Invoke();
    if (AssetController* assets = AssetController::Instance()) {
        for (const Models::SkillDataObject& record : assets->Skills()) {
            // A refused record leaves no entry in the map; OnAttack then logs an error and strikes
            // without a move object.
            if (Skills::Skill* skill = Skills::SkillCatalog::Create(record, &GetTransform())) {
                _skillsBySkillType[record.Type] = skill;
            }
        }
    }
}

// The panel may become active later than the level's first frame, so filling the HUD waits for it;
// the handle covers a level destroyed during that wait.
void LevelBehaviour::OnFirstFrame() {
    Engine::Handle<LevelBehaviour> self = this;
    CoroutineController::DoAfterCondition(
        [] { return ActiveInGamePanel() != nullptr; },
        [self] {
            Views::Panels::InGamePanel* panel = ActiveInGamePanel();
            if (!self || panel == nullptr) {
                return;
            }
            if (AssetController* assets = AssetController::Instance()) {
                panel->InitializeActionBar(assets->Skills());
            }
            // Health is read when the panel appears, not when the wait starts, so the bar opens on
            // the fighter's current value.
            if (self->_player) {
                panel->InitializePlayerHealth(self->_player->Health);
            }
            if (self->_bot) {
                panel->InitializeOpponentHealth(self->_bot->Health);
            }
        });
}

// Takes moves from the action bar and from the bot alike; the turn order, not the sender, decides
// whose attack it becomes.
void LevelBehaviour::OnSkillSelected(Models::SkillType skillSelected) {
    CharacterBehaviour* attacker = _attackOrder.Attacker();
    if (attacker == nullptr) {
        return;
    }
    Engine::Handle<LevelBehaviour> self = this;
    // Damage is delivered through a callback, possibly after the level is gone, so the handle is
    // tested before use.
    auto attack = [self, skillSelected](int damage) {
        if (self) {
            self->OnAttack(skillSelected, damage);
        }
    };
    // The player's damage comes from the power bar, the bot's from the random timing, each within
    // its own range (10 to 30 by default).
    if (attacker == _player.Get()) {
        if (!_powerBarBehaviour) {
            return;
        }
        _powerBarTapTiming->SetMaxAndMin(_playerMinAttackDamage, _playerMaxAttackDamage);
        _powerBarTapTiming->ExecuteTapTiming(std::move(attack));
    } else {
        _randomTapTiming->SetMaxAndMin(_botMinAttackDamage, _botMaxAttackDamage);
        _randomTapTiming->ExecuteTapTiming(std::move(attack));
    }
}

// Asks the turn order again for both fighters instead of trusting the selection, as time may have
// passed before the damage came.
void LevelBehaviour::OnAttack(Models::SkillType skill, int damage) {
    CharacterBehaviour* attacker = _attackOrder.Attacker();
    CharacterBehaviour* victim = _attackOrder.VictimChar();
    if (attacker == nullptr || victim == nullptr) {
        return;
    }
    // Set ahead of Attack, which is given only the victim and the damage, not the move.
    attacker->SelectedSkillType = skill;
    auto found = _skillsBySkillType.find(skill);
    if (found != _skillsBySkillType.end() && found->second) {
        found->second->ExecuteSkill(*_player, *_bot);
    } else {
        // Refused at start-up already; the blow still lands so the fight cannot hang.
        Engine::Log::Error("LevelBehaviour: no move object for " + Skills::SkillTypeName(skill));
    }
    attacker->Attack(*victim, damage);
    if (Views::Panels::InGamePanel* panel = ActiveInGamePanel()) {
        panel->Damage(*victim, damage);
    }
}

void LevelBehaviour::OnCharacterBackup(CharacterBehaviour& /*character*/) {
    _attackOrder.ChangeOrderOfAttack();
}

// Success means the player won, so it is true exactly when the dead character is the bot.
void LevelBehaviour::OnCharacterDead(CharacterBehaviour& character) {
    Complete(&character == _bot.Get(), 0.0f);
}

// Confetti and the winner's dance start at once; delayTime holds back only the Completed event.
void LevelBehaviour::Complete(bool isSuccess, float delayTime) {
    if (isSuccess) {
        ConfettiBehaviour::Launch();
        if (_player) {
            _player->Dance();
        }
    }
    // The callback captures just the result and raises a static event, so it does not depend on
    // this level still existing.
    CoroutineController::DoAfterGivenTime(delayTime, [isSuccess] { Completed.Invoke(isSuccess); });
}

// The flag keeps repeated calls from subscribing a handler twice; each Add here needs its matching
// Remove in UnregisterEvents.
void LevelBehaviour::RegisterEvents() {
    if (_registered) {
        return;
    }
    _registered = true;
    Views::Elements::ActionBar::SkillTypeSelected.Add({this, &LevelBehaviour::OnSkillSelected});
    BotBehaviour::SkillTypeSelected.Add({this, &LevelBehaviour::OnSkillSelected});
    CharacterBehaviour::CharacterBackUp.Add({this, &LevelBehaviour::OnCharacterBackup});
    CharacterBehaviour::CharacterDead.Add({this, &LevelBehaviour::OnCharacterDead});
}

// Reached from both Dispose and OnDestroy, so a second call must do nothing.
void LevelBehaviour::UnregisterEvents() {
    if (!_registered) {
        return;
    }
    _registered = false;
    Views::Elements::ActionBar::SkillTypeSelected.Remove({this, &LevelBehaviour::OnSkillSelected});
    BotBehaviour::SkillTypeSelected.Remove({this, &LevelBehaviour::OnSkillSelected});
    CharacterBehaviour::CharacterBackUp.Remove({this, &LevelBehaviour::OnCharacterBackup});
    CharacterBehaviour::CharacterDead.Remove({this, &LevelBehaviour::OnCharacterDead});
}

// Fighters are tested first because either may already be destroyed when the level is torn down.
void LevelBehaviour::Dispose() {
    if (_bot) {
        _bot->Dispose();
    }
    if (_player) {
        _player->Dispose();
    }
    UnregisterEvents();
}

void LevelBehaviour::OnDestroy() {
    UnregisterEvents();
}

// Reports the first problem found. The order matters: the power bar must be known to exist before
// it is asked whether it refused.
std::string LevelBehaviour::Fault() const {
    if (!_player || !_bot) {
        return "a fighter is missing";
    }
    if (!_powerBarBehaviour) {
        return "the power bar is missing";
    }
    if (_powerBarBehaviour->Refused()) {
        // It would never deliver the player's damage and the fight would stall.
        return "the power bar cannot work";
    }
    if (std::string order = _attackOrder.Fault(); !order.empty()) {
        return order;
    }
    // Equal bounds pass, which makes the damage fixed: 20 and 20 is a valid range, 21 and 20 is
    // not.
    if (_playerMinAttackDamage > _playerMaxAttackDamage ||
        _botMinAttackDamage > _botMaxAttackDamage) {
        return "a damage range has its minimum above its maximum";
    }
    if (_playerHealth <= 0 || _botHealth <= 0) {
        return "a starting health is not above 0";
    }
    return {};
}

// Lists the configured fields only; state built during play, such as the tap timings, the move map
// and the registration flag, stays out.
Engine::FieldList<LevelBehaviour> LevelBehaviour::Fields() {
    return Engine::FieldList<LevelBehaviour>()
        .Add("_skybox", &LevelBehaviour::_skybox)
        .Add("_player", &LevelBehaviour::_player)
        .Add("_bot", &LevelBehaviour::_bot)
        .Add("_attackOrder", &LevelBehaviour::_attackOrder)
        .Add("_skills", &LevelBehaviour::_skills)
        .Add("_playerHealth", &LevelBehaviour::_playerHealth)
        .Add("_botHealth", &LevelBehaviour::_botHealth)
        .Add("_playerMinAttackDamage", &LevelBehaviour::_playerMinAttackDamage)
        .Add("_playerMaxAttackDamage", &LevelBehaviour::_playerMaxAttackDamage)
        .Add("_botMinAttackDamage", &LevelBehaviour::_botMinAttackDamage)
        .Add("_botMaxAttackDamage", &LevelBehaviour::_botMaxAttackDamage)
        .Add("_powerBarBehaviour", &LevelBehaviour::_powerBarBehaviour);
}

namespace {
const bool kLevelBehaviourRegistered =
    Engine::ComponentRegistry::Register<LevelBehaviour>("LevelBehaviour");
}  // namespace

}  // namespace Game::Scripts::Behaviours
