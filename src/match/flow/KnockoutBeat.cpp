#include "match/flow/KnockoutBeat.h"

#include <algorithm>

#include "engine/assets/FieldCodec.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/loop/Time.h"
#include "engine/routines/Waits.h"
#include "engine/runtime/Runtime.h"
#include "match/fighters/CharacterAnimator.h"
#include "match/flow/InGameController.h"

namespace Game::Scripts::Behaviours {

namespace {

const bool kKnockoutBeatRegistered =
    Engine::ComponentRegistry::Register<KnockoutBeat>("KnockoutBeat");

// The fighter's hips: the ragdoll's root body, which the fall carries.
constexpr const char* kHeldBone = "Pelvis";

}  // namespace

Engine::FieldList<KnockoutBeat> KnockoutBeat::Fields() {
    return Engine::FieldList<KnockoutBeat>()
        .Add("SlowTimeScale", &KnockoutBeat::SlowTimeScale)
        .Add("SlowSeconds", &KnockoutBeat::SlowSeconds)
        .Add("HeldHeight", &KnockoutBeat::HeldHeight)
        .Add("_holdCamera", &KnockoutBeat::_holdCamera)
        .Add("_heldPoint", &KnockoutBeat::_heldPoint);
}

void KnockoutBeat::OnEnable() {
    CharacterAnimator::KnockedOut.Add({this, &KnockoutBeat::OnKnockedOut});
    Controllers::InGameController::GameEnded.Add({this, &KnockoutBeat::OnGameEnded});
}

void KnockoutBeat::OnDisable() {
    CharacterAnimator::KnockedOut.Remove({this, &KnockoutBeat::OnKnockedOut});
    Controllers::InGameController::GameEnded.Remove({this, &KnockoutBeat::OnGameEnded});
}

void KnockoutBeat::OnKnockedOut(CharacterAnimator& victim) {
    const float now = Engine::Time::TimeScale();
    const float slowed = std::clamp(SlowTimeScale, 0.05f, 1.0f);
    // A paused game (scale 0) stays paused.
    if (now > slowed) {
        Engine::Time::SetTimeScale(slowed);
        Engine::Runtime::Current().Routines().Start(
            RestoreTimeScale(slowed, now, std::max(SlowSeconds, 0.0f)), this);
    }
    HoldOn(victim);
}

Engine::Routine KnockoutBeat::RestoreTimeScale(float slowed, float restored, float seconds) {
    co_yield Engine::WaitRealSeconds{seconds};
    // Someone else who changed the scale meanwhile (a pause) keeps their say.
    if (Engine::Time::TimeScale() == slowed) {
        Engine::Time::SetTimeScale(restored);
    }
}

void KnockoutBeat::HoldOn(CharacterAnimator& victim) {
    Engine::VirtualCamera* hold = _holdCamera.Get();
    const Engine::Camera* main = Engine::Camera::Main();
    if (hold == nullptr || main == nullptr) {
        return;
    }
    Engine::Transform& body = victim.GetTransform();
    Engine::Transform* bone = body.FindDescendant(kHeldBone);
    hold->GetTransform().SetPosition(main->GetTransform().Position());
    if (const Engine::VirtualCamera* live = Engine::VirtualCamera::Live()) {
        hold->SetFieldOfView(live->FieldOfView());
        hold->SetSidewaysFieldOfView(live->SidewaysFieldOfView());
    }
    _heldBody = bone != nullptr ? bone : &body;
    _heldY = body.Position().y + HeldHeight;
    FollowBody();
    // Without a held point in the data, the camera looks at the body itself.
    hold->SetLookAt(_heldPoint ? _heldPoint.Get() : _heldBody.Get());
    hold->GetGameObject().SetActive(true);
}

void KnockoutBeat::OnUpdate() {
    FollowBody();
}

void KnockoutBeat::FollowBody() {
    if (!_heldBody || !_heldPoint) {
        return;
    }
    const glm::vec3 body = _heldBody->Position();
    _heldPoint->SetPosition({body.x, _heldY, body.z});
}

void KnockoutBeat::OnGameEnded(bool /*success*/) {
    Release();
}

void KnockoutBeat::Release() {
    Engine::VirtualCamera* hold = _holdCamera.Get();
    if (hold == nullptr || !hold->GetGameObject().ActiveSelf()) {
        return;
    }
    hold->SetLookAt(nullptr);
    _heldBody.Reset();
    hold->GetGameObject().SetActive(false);
    if (const Engine::Camera* main = Engine::Camera::Main()) {
        if (auto* brain = main->GetGameObject().GetComponent<Engine::CameraBrain>()) {
            brain->CutToNextCamera();
        }
    }
}

}  // namespace Game::Scripts::Behaviours
