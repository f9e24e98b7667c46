/*
 * Drives one fighter's animator and turns what its clips report into blows, knockouts and death.
 * SetBlowTarget must come before the hits of a move; each hit event in the clip then runs OnHit
 * and LandBlow, which weigh the blow, freeze both fighters and raise BlowLanded. The finishing
 * blow leaves a push on the victim, and the victim's own Die later hands it to the ragdoll.
 * Animator state events reach Die or BackUp through OnEvent, at once or after a delay.
 */
#include "match/fighters/CharacterAnimator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationEventMethods.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/Assets.h"
#include "engine/assets/FieldCodec.h"
#include "engine/camera/CameraShake.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/particles/ParticleSystem.h"
#include "foundation/coroutine/CoroutineController.h"
#include "match/skills/SkillTypeName.h"

namespace Game::Scripts::Behaviours {

Engine::Event<const CharacterAnimator::Blow&> CharacterAnimator::BlowLanded;
Engine::Event<CharacterAnimator&> CharacterAnimator::KnockedOut;

namespace {

const bool kCharacterAnimatorReset = Engine::StaticState::RegisterReset([] {
    CharacterAnimator::BlowLanded.Clear();
    CharacterAnimator::KnockedOut.Clear();
});
const bool kCharacterAnimatorRegistered =
    Engine::ComponentRegistry::Register<CharacterAnimator>("CharacterAnimator");
// The same name registers the handler and is counted in BlowsInCurrentClip, so the two must stay
// in step with the method name used in the clips' events.
constexpr const char* kOnHit = "OnHit";
const bool kOnHitRegistered =
    Engine::AnimationEventMethods::Register(kOnHit, &CharacterAnimator::OnHit);

}  // namespace

Engine::FieldList<CharacterAnimator> CharacterAnimator::Fields() {
    return Engine::FieldList<CharacterAnimator>()
        .Add("_animator", &CharacterAnimator::_animator)
        .Add("_rightPunch", &CharacterAnimator::_rightPunch)
        .Add("_leftPunch", &CharacterAnimator::_leftPunch)
        .Add("_rightKnee", &CharacterAnimator::_rightKnee)
        .Add("_leftKnee", &CharacterAnimator::_leftKnee)
        .Add("_rightKick", &CharacterAnimator::_rightKick)
        .Add("_leftKick", &CharacterAnimator::_leftKick)
        .Add("_hitParticlePrefab", &CharacterAnimator::_hitParticlePrefab)
        .Add("_hitImpacts", &CharacterAnimator::_hitImpacts);
}

void CharacterAnimator::OnFirstFrame() {
    EnsureRagdoll();
}

// Built on first need, so Die works even if it comes before the first frame. The result is null
// while there is no animator.
RagdollBehaviour* CharacterAnimator::EnsureRagdoll() {
    if (!_ragdollBehaviour && _animator) {
        _ragdollBehaviour = std::make_unique<RagdollBehaviour>(*_animator);
    }
    return _ragdollBehaviour.get();
}

void CharacterAnimator::StartMove(Models::SkillType skillType, bool willDie) {
    if (!_animator) {
        return;
    }
    _animator->SetBool(IsDeadKey, willDie);
    // The trigger is named by SkillTypeName, so the animator controller needs a trigger of that
    // name for each move.
    _animator->SetTrigger(Skills::SkillTypeName(skillType));
}

void CharacterAnimator::SetAttacker(bool isAttacker) {
    if (_animator) {
        _animator->SetBool(IsAttackerKey, isAttacker);
    }
}

void CharacterAnimator::Dance() {
    if (_animator) {
        _animator->SetTrigger(DanceKey);
    }
}

void CharacterAnimator::Die() {
    if (_animator) {
        // The animator goes off before the ragdoll comes on, so that animation does not compete
        // with physics for the same bones.
        _animator->SetEnabled(false);
    }
    if (RagdollBehaviour* ragdoll = EnsureRagdoll()) {
        ragdoll->ToggleRagdoll(true);
        // A zero push means that no finishing blow set one, or that the fighters stood on the same
        // spot, and the body simply drops.
        if (_knockoutPush != glm::vec3(0.0f)) {
            // The bodies turn dynamic at the next physics step, with the velocity
            // they had while animated; the push goes on top of that.
            Engine::Handle<CharacterAnimator> self(this);
            BrixelCoroutine::CoroutineController::DoAfterFixedUpdate([self] {
                if (self && self->_ragdollBehaviour) {
                    self->_ragdollBehaviour->Push(self->_knockoutPush);
                }
            });
        }
    }
    // Raised even without an animator or ragdoll, so listeners waiting for the death are still
    // told.
    CharacterDead.Invoke();
}

void CharacterAnimator::BackUp() {
    CharacterBackUp.Invoke();
}

void CharacterAnimator::OnEvent(const Models::CustomAnimationEvent& customAnimationEvent,
                                std::span<const Engine::AnimatorStateInfo> /*list*/) {
    using Models::StateEvent;
    const StateEvent event = customAnimationEvent.StateEvent;
    if (event == StateEvent::None) {
        return;
    }
    if (customAnimationEvent.StateEventTime == Models::StateEventTime::ExecuteInstantly) {
        if (event == StateEvent::BackUp) {
            CharacterBackUp.Invoke();
        } else {
            Die();
        }
        return;
    }
    // A delay the file got wrong (negative, not finite) sends the event on the
    // next frame rather than never.
    const float after = customAnimationEvent.SendEventAfter;
    const float delay = std::isfinite(after) && after > 0.0f ? after : 0.0f;
    // The model may be gone by the time the delay is up (its level destroyed).
    Engine::Handle<CharacterAnimator> self(this);
    BrixelCoroutine::CoroutineController::DoAfterGivenTime(delay, [self, event] {
        if (!self) {
            return;
        }
        if (event == StateEvent::BackUp) {
            self->BackUp();
        } else {
            self->Die();
        }
    });
}

// Call this for each move: it restarts the count that decides which hit is the finishing one. A
// null victim makes LandBlow ignore the hits, though OnHit still shows its effect.
void CharacterAnimator::SetBlowTarget(CharacterAnimator* victim, int damage, bool finishing) {
    _blowVictim = victim;
    _blowDamage = damage;
    _finishingMove = finishing;
    _blowsLanded = 0;
}

void CharacterAnimator::OnHit(Models::ParticlePoint particlePoint) {
    Engine::Transform* mark = MatchParticlePoint(particlePoint);
    // A point with no mark assigned gives neither an effect nor a blow.
    if (mark == nullptr) {
        return;
    }
    // The effect is optional: without a prefab the blow below still lands.
    if (std::shared_ptr<const Engine::Template> prefab = _hitParticlePrefab.Get()) {
        if (Engine::GameObject* effect = Engine::Assets::Instantiate(*prefab)) {
            effect->GetTransform().SetPosition(mark->Position());
            effect->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            if (auto* particles = effect->GetComponent<Engine::ParticleSystem>()) {
                particles->Play();
            }
        }
    }
    // Everything but the two punches counts as a kick, knees included.
    const bool kick = particlePoint != Models::ParticlePoint::RightPunch &&
                      particlePoint != Models::ParticlePoint::LeftPunch;
    LandBlow(mark->Position(), kick);
}

void CharacterAnimator::LandBlow(const glm::vec3& point, bool kick) {
    if (!_blowVictim) {
        return;
    }
    // The move's damage is shared evenly among the clip's hits. With damage 30 and three hits,
    // each is weighed as 10, and in a finishing move only the third reaches the count and
    // finishes.
    const int blows = BlowsInCurrentClip();
    _blowsLanded += 1;
    const bool finishing = _finishingMove && _blowsLanded >= blows;
    const HitImpacts::Weight weight =
        _hitImpacts.WeightOf(static_cast<float>(_blowDamage) / static_cast<float>(blows), finishing);
    const HitImpacts::Impact& impact = _hitImpacts.For(weight);
    // The frame count comes from serialised data, so it is kept between 0 and MaxFrames before it
    // freezes anyone.
    const int frames = std::clamp(impact.frames, 0, HitImpacts::MaxFrames);
    // Both fighters are held for the same number of frames, which keeps their paired animations in
    // step.
    for (CharacterAnimator* fighter : {this, _blowVictim.Get()}) {
        if (Engine::Animator* animator = fighter->GetAnimator()) {
            animator->Hold(frames);
        }
    }
    if (Engine::CameraShake* shake = Engine::CameraShake::Main()) {
        shake->AddTrauma(impact.trauma);
        shake->Punch(point);
    }
    BlowLanded.Invoke({*this, *_blowVictim, weight, kick});
    if (finishing) {
        CharacterAnimator& victim = *_blowVictim;
        glm::vec3 along = victim.GetTransform().Position() - GetTransform().Position();
        // The push is level: an attacker at (0, 0, 0) and a victim at (3, 1, 4) give (3, 0, 4),
        // length 5, so the direction is (0.6, 0, 0.8) before knockoutPush scales it. Almost no
        // distance gives no push, which avoids dividing by zero.
        along.y = 0.0f;
        const float length = glm::length(along);
        victim._knockoutPush =
            length > 1e-4f ? along / length * _hitImpacts.knockoutPush : glm::vec3(0.0f);
        // Raised after the push is stored, so a listener that makes the victim die at once already
        // finds it.
        KnockedOut.Invoke(victim);
    }
}

// Counts the hit events of the clip in the animator's current state, so the answer holds only
// while that move's state is playing. It is at least 1, which keeps LandBlow's division away from
// zero.
int CharacterAnimator::BlowsInCurrentClip() const {
    const Engine::AnimatorController* controller =
        _animator && _animator->Controller() ? _animator->Controller().get() : nullptr;
    if (controller == nullptr) {
        return 1;
    }
    const Engine::AnimatorState& state = controller->States()[_animator->CurrentStateInfo().index];
    const auto& events = state.clip->Events();
    const auto count = std::count_if(events.begin(), events.end(),
                                     [](const Engine::ClipEvent& e) { return e.method == kOnHit; });
    return std::max(1, static_cast<int>(count));
}

Engine::Transform* CharacterAnimator::MatchParticlePoint(
    Models::ParticlePoint particlePoint) const {
    using Models::ParticlePoint;
    switch (particlePoint) {
        case ParticlePoint::RightPunch:
            return _rightPunch.Get();
        case ParticlePoint::LeftPunch:
            return _leftPunch.Get();
        case ParticlePoint::RightKnee:
            return _rightKnee.Get();
        case ParticlePoint::LeftKnee:
            return _leftKnee.Get();
        case ParticlePoint::RightKick:
            return _rightKick.Get();
        case ParticlePoint::LeftKick:
            return _leftKick.Get();
    }
    // Reached only by a value outside the enum; callers treat it like a mark that was not
    // assigned.
    return nullptr;
}

}  // namespace Game::Scripts::Behaviours
