/*
 * Keeps a fighter's health and chosen move, and turns them into commands for its
 * CharacterAnimator. Attack works in a fixed order (roles, damage, blow target, then the move on
 * both fighters) because the later steps read the health that the damage leaves. Init and Dispose
 * attach to and detach from the model's two events, which go out again through static events
 * shared by all fighters, with the fighter as argument.
 */
#include "match/fighters/CharacterBehaviour.h"

#include <algorithm>
#include <limits>

#include "engine/audio/Sound.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/StaticState.h"
#include "match/feedback/MoveWhoosh.h"

namespace Game::Scripts::Behaviours {

Engine::Event<CharacterBehaviour&> CharacterBehaviour::CharacterBackUp;
Engine::Event<CharacterBehaviour&> CharacterBehaviour::CharacterDead;

namespace {

// Static events outlive any single fighter, so a registered reset drops whatever handlers are
// still attached.
const bool kCharacterBehaviourReset = Engine::StaticState::RegisterReset([] {
    CharacterBehaviour::CharacterBackUp.Clear();
    CharacterBehaviour::CharacterDead.Clear();
});

}  // namespace

Engine::FieldList<CharacterBehaviour> CharacterBehaviour::Fields() {
    return Engine::FieldList<CharacterBehaviour>()
        .Add("_characterAnimator", &CharacterBehaviour::_characterAnimator)
        .Add("_color", &CharacterBehaviour::_color);
}

void CharacterBehaviour::Init() {
    // A second Init would attach twice and send every back-up twice.
    if (_attached || !_characterAnimator) {
        return;
    }
    _characterAnimator->CharacterBackUp.Add({this, &CharacterBehaviour::OnCharacterBackUp});
    _characterAnimator->CharacterDead.Add({this, &CharacterBehaviour::OnCharacterDead});
    _attached = true;
}

void CharacterBehaviour::Dispose() {
    if (!_attached) {
        return;
    }
    // The model may be gone before this fighter; there is then nothing to detach from, but the
    // flag is still cleared so that Init can attach again.
    if (_characterAnimator) {
        _characterAnimator->CharacterBackUp.Remove({this, &CharacterBehaviour::OnCharacterBackUp});
        _characterAnimator->CharacterDead.Remove({this, &CharacterBehaviour::OnCharacterDead});
    }
    _attached = false;
}

void CharacterBehaviour::OnDestroy() {
    Dispose();
}

void CharacterBehaviour::Attack(CharacterBehaviour& attackTo, int damage) {
    SetAttacker(true);
    attackTo.SetAttacker(false);
    // Must come before IsDead and StartMove below. A victim with 10 health taking 15 drops to 0,
    // so the blow counts as finishing and its move starts with willDie true.
    attackTo.GiveDamage(damage);
    if (_characterAnimator) {
        _characterAnimator->SetBlowTarget(attackTo.GetCharacterAnimator(), damage,
                                          attackTo.IsDead());
    }
    // Without a chosen move the damage still counts, but no sound or move starts.
    if (SelectedSkillType.has_value()) {
        Engine::Audio::Sound::Play(MoveWhoosh(*SelectedSkillType));
        StartMove(*SelectedSkillType);
        attackTo.StartMove(*SelectedSkillType);
    }
}

void CharacterBehaviour::StartMove(Models::SkillType skillType) {
    if (_characterAnimator) {
        _characterAnimator->StartMove(skillType, Health <= 0);
    }
}

void CharacterBehaviour::GiveDamage(int damage) {
    // Widened so that no damage value can wrap the subtraction.
    const long long left = static_cast<long long>(Health) - damage;
    // 30 health less 50 gives 0; a negative damage raises health, up to the int maximum.
    Health = static_cast<int>(std::clamp<long long>(left, 0, std::numeric_limits<int>::max()));
}

void CharacterBehaviour::SetAttacker(bool isAttacker) {
    if (_characterAnimator) {
        _characterAnimator->SetAttacker(isAttacker);
    }
}

void CharacterBehaviour::Dance() {
    if (_characterAnimator) {
        _characterAnimator->Dance();
    }
}

void CharacterBehaviour::OnCharacterBackUp() {
    CharacterBackUp.Invoke(*this);
}

void CharacterBehaviour::OnCharacterDead() {
    CharacterDead.Invoke(*this);
}

}  // namespace Game::Scripts::Behaviours
