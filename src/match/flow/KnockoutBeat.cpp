/*
 * Gives a knockout a short slow motion and a camera of its own. The knockout event lowers the time
 * scale, starts a routine that restores it, and hands the view to a hold camera. That camera
 * swings around the victim's position toward a side view, while its look-at point moves from the
 * old line of sight to a point between the body and the winner. Each update advances the swing on
 * unscaled time, and the end of the game gives the view back.
 */
#include "match/flow/KnockoutBeat.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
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
        .Add("SideDegrees", &KnockoutBeat::SideDegrees)
        .Add("SwingSeconds", &KnockoutBeat::SwingSeconds)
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

// The lower bound of 0.05 keeps the scale above zero, so a setting of 0 slows the game without
// freezing it. A second knockout during the slow motion finds the scale already at the slowed
// value and starts no second restore, which would otherwise bring back the slow scale as the
// normal one.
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
    // Counted in real seconds; scaled ones would stretch with the slow motion itself.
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
    // The plan comes first because Swing reads its start, pivot and angle, and HeldTarget reads
    // the winner it finds.
    PlanSwing(main->GetTransform().Position(), victim);
    Swing();
    // The lens of the live camera is copied so that the picture does not change its zoom at the
    // switch.
    if (const Engine::VirtualCamera* live = Engine::VirtualCamera::Live()) {
        hold->SetFieldOfView(live->FieldOfView());
        hold->SetSidewaysFieldOfView(live->SidewaysFieldOfView());
    }
    _heldBody = bone != nullptr ? bone : &body;
    // The height is fixed at the moment of the knockout, so the view does not sink with the
    // falling body.
    _heldY = body.Position().y + HeldHeight;
    const Engine::Transform& eye = main->GetTransform();
    // A point straight ahead of the main camera, as far away as the held target. Starting the look
    // there keeps the first picture's direction, and the swing then eases it over. The distance
    // needs the held body and height set just above.
    _lookFrom = eye.Position() +
                eye.Rotation() * glm::vec3(0, 0, 1) * glm::distance(eye.Position(), HeldTarget());
    FollowBody();
    // Without a held point in the data, the camera looks at the body itself.
    hold->SetLookAt(_heldPoint ? _heldPoint.Get() : _heldBody.Get());
    if (auto* brain = main->GetGameObject().GetComponent<Engine::CameraBrain>()) {
        brain->CutToNextCamera();
    }
    hold->GetGameObject().SetActive(true);
}

void KnockoutBeat::OnUpdate() {
    // No body is held before a knockout or after the release, so the swing's clock stands still
    // then.
    if (_heldBody) {
        _swingSeconds += Engine::Time::UnscaledDeltaTime();
        Swing();
    }
    FollowBody();
}

void KnockoutBeat::PlanSwing(const glm::vec3& from, const CharacterAnimator& victim) {
    _swingFrom = from;
    _swingPivot = victim.GetTransform().Position();
    // Cleared before the early returns below: with no winner or no usable direction the camera
    // keeps its place instead of repeating an earlier swing.
    _swingRadians = 0.0f;
    _swingSeconds = 0.0f;
    _winner.Reset();
    const CharacterAnimator* winner = nullptr;
    for (const CharacterAnimator* fighter :
         Engine::Scene::Current().FindObjectsOfType<CharacterAnimator>()) {
        // With more than one other fighter, the last one found is taken.
        if (fighter != &victim) {
            winner = fighter;
        }
    }
    if (winner == nullptr) {
        return;
    }
    _winner = &winner->GetTransform();
    const auto flat = [](glm::vec3 v) { return glm::vec3{v.x, 0.0f, v.z}; };
    const glm::vec3 towardWinner = flat(winner->GetTransform().Position() - _swingPivot);
    const glm::vec3 towardCamera = flat(from - _swingPivot);
    // Almost no horizontal distance gives no direction, and normalising it would divide by nearly
    // zero.
    if (glm::length(towardWinner) < 1e-3f || glm::length(towardCamera) < 1e-3f) {
        return;
    }
    // Signed angle about the vertical from the winner's side to the camera's;
    // the swing carries on to the side the camera already leans to.
    const glm::vec3 a = glm::normalize(towardWinner);
    const glm::vec3 b = glm::normalize(towardCamera);
    const float now = std::atan2(glm::cross(a, b).y, glm::dot(a, b));
    const float side = now < 0.0f ? -1.0f : 1.0f;
    const float target = side * glm::radians(std::clamp(SideDegrees, 0.0f, 90.0f));
    // The swing only ever widens the angle. With SideDegrees at 60, a camera at -20 degrees turns
    // by -40 to reach -60, while one at 75 is already past the side and stays.
    if (std::abs(now) < std::abs(target)) {
        _swingRadians = target - now;
    }
}

void KnockoutBeat::Swing() {
    Engine::VirtualCamera* hold = _holdCamera.Get();
    if (hold == nullptr) {
        return;
    }
    const glm::quat turn =
        glm::angleAxis(_swingRadians * SwingProgress(), glm::vec3{0.0f, 1.0f, 0.0f});
    // Worked out from the starting position each time, not from the last one, so no error builds
    // up. A turn about the vertical keeps the camera's height and its distance from the pivot.
    hold->GetTransform().SetPosition(_swingPivot + turn * (_swingFrom - _swingPivot));
}

void KnockoutBeat::FollowBody() {
    if (!_heldBody || !_heldPoint) {
        return;
    }
    _heldPoint->SetPosition(glm::mix(_lookFrom, HeldTarget(), SwingProgress()));
}

// Needs a held body; callers set or check it first. Only the horizontal place moves: with the body
// at x 0 and the winner at x 2, the target is at x 1, at the fixed height.
glm::vec3 KnockoutBeat::HeldTarget() const {
    glm::vec3 body = _heldBody->Position();
    // Halfway to the winner: seen from the side, the body slides away across
    // the picture, and the winner stays in it too.
    if (_winner) {
        body = glm::mix(body, _winner->Position(), 0.5f);
    }
    return {body.x, _heldY, body.z};
}

float KnockoutBeat::SwingProgress() const {
    // The swing lasts no longer than the slow motion, and a length of zero counts as finished at
    // once.
    const float seconds = std::clamp(SwingSeconds, 0.0f, SlowSeconds);
    const float t = seconds > 0.0f ? std::clamp(_swingSeconds / seconds, 0.0f, 1.0f) : 1.0f;
    // Eases in and out: a quarter of the time gives about 0.16 of the way, half gives 0.5, and the
    // ends give exactly 0 and 1.
    return t * t * (3.0f - 2.0f * t);
}

void KnockoutBeat::OnGameEnded(bool /*success*/) {
    Release();
}

void KnockoutBeat::Release() {
    Engine::VirtualCamera* hold = _holdCamera.Get();
    // A game that ends without a held view leaves the cameras alone, so no needless cut is asked
    // for.
    if (hold == nullptr || !hold->GetGameObject().ActiveSelf()) {
        return;
    }
    hold->SetLookAt(nullptr);
    // Emptying the body handle is what stops OnUpdate from moving the camera and the held point.
    _heldBody.Reset();
    _winner.Reset();
    hold->GetGameObject().SetActive(false);
    if (const Engine::Camera* main = Engine::Camera::Main()) {
        if (auto* brain = main->GetGameObject().GetComponent<Engine::CameraBrain>()) {
            brain->CutToNextCamera();
        }
    }
}

}  // namespace Game::Scripts::Behaviours
