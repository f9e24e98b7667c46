#pragma once

#include <memory>
#include <span>

#include "engine/animation/Animator.h"
#include "engine/assets/TemplateRef.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/events/Event.h"
#include "match/fighters/HitImpacts.h"
#include "match/fighters/IStateCustomEventBehaviour.h"
#include "match/fighters/ParticlePoint.h"
#include "match/fighters/RagdollBehaviour.h"
#include "screens/models/SkillType.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Behaviours {

// Sits on the fighter's animated model, beside its Animator: starts moves and
// the dance through the state machine's parameters, hears the states' back-up
// and death events, spawns hit effects where the clips say a blow lands, and
// turns the model into a ragdoll when it dies. A blow that lands stops both
// fighters' animations for a few frames and shakes the main camera, by the
// weight of the blow (`_hitImpacts`).
class CharacterAnimator : public Engine::Component, public IStateCustomEventBehaviour {
public:
    // One blow landing, as the sound and the rumble hear it.
    struct Blow {
        const CharacterAnimator& attacker;
        const CharacterAnimator& victim;
        HitImpacts::Weight weight;
        // Kicks and knees; else a punch.
        bool kick;
    };
    // Raised at the moment of contact of every blow that has a target.
    static Engine::Event<const Blow&> BlowLanded;

    static constexpr const char* IsDeadKey = "IsDead";
    static constexpr const char* IsAttackerKey = "IsAttacker";
    static constexpr const char* DanceKey = "Dance";

    static Engine::FieldList<CharacterAnimator> Fields();

    // Sets "IsDead", then fires the move's trigger (its type's name).
    void StartMove(Models::SkillType skillType, bool willDie = false);
    void SetAttacker(bool isAttacker);
    void Dance();
    // Stops animating, falls as a ragdoll, raises CharacterDead.
    void Die();
    void BackUp();

    void OnEvent(const Models::CustomAnimationEvent& customAnimationEvent,
                 std::span<const Engine::AnimatorStateInfo> list) override;
    // Who the blows of the move starting now land on, the move's damage and
    // whether it empties the victim's health; an empty victim lands nothing.
    void SetBlowTarget(CharacterAnimator* victim, int damage, bool finishing);
    // A clip event: the hit effect at the point's mark; with a blow target,
    // the blow's hit-stop on both fighters and its camera shake.
    void OnHit(Models::ParticlePoint particlePoint);
    // The mark of a point; none for a value outside the six.
    Engine::Transform* MatchParticlePoint(Models::ParticlePoint particlePoint) const;

    Engine::Animator* GetAnimator() const { return _animator.Get(); }
    // Empty before the first frame.
    RagdollBehaviour* Ragdoll() const { return _ragdollBehaviour.get(); }
    const HitImpacts& GetHitImpacts() const { return _hitImpacts; }

    Engine::Event<> CharacterDead;
    Engine::Event<> CharacterBackUp;
    // A finishing blow has landed on this victim (raised once per knockout).
    static Engine::Event<CharacterAnimator&> KnockedOut;

protected:
    void OnFirstFrame() override;

private:
    // Empty without an animator.
    RagdollBehaviour* EnsureRagdoll();
    void LandBlow(const glm::vec3& point, bool kick);
    // The OnHit events of the clip playing now, at least 1.
    int BlowsInCurrentClip() const;

    Engine::Handle<Engine::Animator> _animator;
    Engine::Handle<Engine::Transform> _rightPunch;
    Engine::Handle<Engine::Transform> _leftPunch;
    Engine::Handle<Engine::Transform> _rightKnee;
    Engine::Handle<Engine::Transform> _leftKnee;
    Engine::Handle<Engine::Transform> _rightKick;
    Engine::Handle<Engine::Transform> _leftKick;
    Engine::TemplateRef _hitParticlePrefab;
    HitImpacts _hitImpacts;
    std::unique_ptr<RagdollBehaviour> _ragdollBehaviour;

    Engine::Handle<CharacterAnimator> _blowVictim;
    int _blowDamage = 0;
    bool _finishingMove = false;
    int _blowsLanded = 0;
    // What the finishing blow gives this fighter's ragdoll when it dies.
    glm::vec3 _knockoutPush{0.0f};
};

}  // namespace Game::Scripts::Behaviours
