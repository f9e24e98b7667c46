/*
 * Runs a gauge whose swinging arrow turns a tap into a number: the maximum at the arrow's resting
 * direction, falling to the minimum at the edge of the swing. Measure first derives the swing
 * width and the area limits from scene positions, or the gauge is refused. ExecuteTapTiming then
 * shows the gauge and sets _canMove, and OnUpdate swings the arrow while that flag holds. A press
 * clears the flag, which both freezes the arrow and releases the coroutine that waits to deliver
 * the damage.
 */
#include "match/behaviours/PowerBarBehaviour.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <utility>

#include <fmt/format.h>
#include <glm/common.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/audio/Sound.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticState.h"
#include "engine/loop/Time.h"
#include "engine/math/MathUtil.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/tween/Tween.h"
#include "foundation/coroutine/CoroutineController.h"
#include "match/controllers/InputController.h"
#include "match/utility/tutorials/TutorialController.h"
#include "player_state/game/PlayerData.h"
#include "player_state/game/StatKeys.h"
#include "player_state/jexstats/PlayerStats.h"

namespace Game::Scripts::Behaviours {

using BrixelCoroutine::CoroutineController;
using Engine::MathUtil::Angle;

namespace {

const bool kPowerBarBehaviourRegistered =
    Engine::ComponentRegistry::Register<PowerBarBehaviour>("PowerBarBehaviour");

// The tap hint shows once per run at most, and only in the very first game.
bool tapHintShown = false;
const bool kPowerBarBehaviourReset =
    Engine::StaticState::RegisterReset([] { tapHintShown = false; });

}  // namespace

// The strings are the names under which the scene data holds these values, so renaming a member
// must not change its string.
Engine::FieldList<PowerBarBehaviour> PowerBarBehaviour::Fields() {
    return Engine::FieldList<PowerBarBehaviour>()
        .Add("_valueText", &PowerBarBehaviour::_valueText)
        .Add("_moveSpeed", &PowerBarBehaviour::_moveSpeed)
        .Add("_minValue", &PowerBarBehaviour::_minValue)
        .Add("_maxValue", &PowerBarBehaviour::_maxValue)
        .Add("_arrow", &PowerBarBehaviour::_arrow)
        .Add("_bottomTarget", &PowerBarBehaviour::_bottomTarget)
        .Add("_rightTarget", &PowerBarBehaviour::_rightTarget)
        .Add("_canMove", &PowerBarBehaviour::_canMove)
        .Add("_areaColors", &PowerBarBehaviour::_areaColors)
        .Add("_areaColorStartTransforms", &PowerBarBehaviour::_areaColorStartTransforms);
}

// Gives the direction from the pivot to the arrow's resting place. It is worked out from the
// stored local position on each call, so it follows a gauge that moves or turns. That position is
// local to the arrow's parent, so the arrow must sit directly under the gauge's first child.
glm::vec3 PowerBarBehaviour::ArrowStartDir() const {
    const Engine::Transform& gauge = GetTransform();
    if (gauge.ChildCount() == 0 || !_bottomTarget) {
        return Up();
    }
    return gauge.GetChild(0)->TransformPoint(_arrowStartPos) - _bottomTarget->Position();
}

void PowerBarBehaviour::OnWake() {
    // Kept before any pop changes the scale, because PopValue returns the label to it.
    if (_valueText) {
        _labelScale = _valueText->GetTransform().LocalScale();
    }
    // Measured here as well as on the first frame, so that GetValue already has a swing width if
    // it is called in between.
    if (std::optional<std::string> fault = Measure()) {
        Refuse(*fault);
    }
}

void PowerBarBehaviour::OnFirstFrame() {
    if (_refused) {
        return;
    }
    // Must be read while the arrow is still at rest, since the value and the area colour are
    // measured from this place.
    _arrowStartPos = _arrow->LocalPosition();
    ShowValue(_maxValue);
    if (std::optional<std::string> fault = Measure()) {
        Refuse(*fault);
        return;
    }
    Controllers::InputController::PointerDown.Add({this, &PowerBarBehaviour::OnPointerDown});
}

void PowerBarBehaviour::OnDestroy() {
    // Removes the same object and method pair that OnFirstFrame added. The event is static and
    // outlives the gauge, so a pair left behind would refer to a destroyed object.
    Controllers::InputController::PointerDown.Remove({this, &PowerBarBehaviour::OnPointerDown});
}

// Returns the reason the gauge cannot work, or nothing on success. The two results are stored only
// at the end, so a failed measurement leaves the earlier ones whole.
std::optional<std::string> PowerBarBehaviour::Measure() {
    if (!_arrow || !_bottomTarget || !_rightTarget || !_valueText) {
        return "the arrow, the pivot, the right mark and the value label must all be set";
    }
    if (GetTransform().ChildCount() == 0) {
        return "the gauge needs a first child that holds the arrow's resting place";
    }
    // Marks are the borders between areas, so two marks need three colours.
    if (_areaColors.size() < _areaColorStartTransforms.size() + 1) {
        return fmt::format("{} area marks need {} area colours, got {}",
                           _areaColorStartTransforms.size(), _areaColorStartTransforms.size() + 1,
                           _areaColors.size());
    }
    const glm::vec3 pivot = _bottomTarget->Position();
    const float maxAngle = Angle(_rightTarget->Position() - pivot, Up());
    // Written as a negated comparison so that a NaN angle is refused too.
    if (!(maxAngle >= MinSwingAngle)) {
        return fmt::format(
            "the right mark lies on the gauge's up line (swing half-width {} degrees), so the "
            "swing has no width",
            maxAngle);
    }
    std::vector<float> colorAngles;
    for (const Engine::Handle<Engine::Transform>& mark : _areaColorStartTransforms) {
        if (!mark) {
            return "an area mark is not set";
        }
        colorAngles.push_back(Angle(mark->Position() - pivot, Up()));
    }
    _maxAngle = maxAngle;
    _colorAngles = std::move(colorAngles);
    return std::nullopt;
}

// Takes the gauge out of use for good: no method here clears _refused. The zero swing width also
// makes GetValue fall back to the minimum.
void PowerBarBehaviour::Refuse(const std::string& reason) {
    _refused = true;
    _canMove = false;
    _maxAngle = 0.0f;
    _log.Error(fmt::format("Gauge \"{}\" is REFUSED: {}", GetGameObject().Name(), reason));
    GetGameObject().SetActive(false);
}

void PowerBarBehaviour::SetMaxAndMin(int min, int max) {
    _minValue = min;
    _maxValue = max;
    ShowValue(max);
}

void PowerBarBehaviour::ExecuteTapTiming(Callback onTapTimingCallback) {
    if (_refused) {
        _log.Error(
            fmt::format("Gauge \"{}\" is REFUSED and cannot time a tap!", GetGameObject().Name()));
        // The callback is dropped here, so a caller that waits for the damage gets no answer from
        // a refused gauge.
        return;
    }
    GetGameObject().SetActive(true);
    _canMove = true;
    ShowTapHintOnFirstAttack();
    // The wait may outlast the gauge, so it holds a handle and not a bare pointer. If the gauge is
    // destroyed, the condition ends the wait and the callback is skipped.
    Engine::Handle<PowerBarBehaviour> self(this);
    CoroutineController::DoAfterCondition([self] { return !self || !self->_canMove; },
                                          [self, callback = std::move(onTapTimingCallback)] {
                                              if (self && callback) {
                                                  callback(self->GetValue());
                                              }
                                          });
}

// Maps the arrow's angle from rest linearly onto the range. With limits 10 and 110 and a swing
// half-width of 60 degrees, 0 degrees gives 110, 30 gives 60, and 60 or more gives 10.
int PowerBarBehaviour::GetValue() const {
    if (_refused || !_arrow || !_bottomTarget || !(_maxAngle > 0.0f)) {
        return _minValue;  // a gauge without a swing has no centre to aim at
    }
    // The arrow runs a little past the limit before it turns back; the cap keeps the share from
    // changing sign there.
    const float a =
        std::min(Angle(ArrowStartDir(), _arrow->Position() - _bottomTarget->Position()), _maxAngle);
    // Subtracted in 64 bits, because the difference of two ints can overflow an int.
    const auto range = static_cast<float>(static_cast<int64_t>(_maxValue) - _minValue);
    const float share = ((_maxAngle - a) / _maxAngle) * range;
    // Angles measured from positions carry float noise: an arrow put exactly at
    // half the swing reads 29.99998 degrees, which must not cost a whole point.
    const float slack = share >= 0.0f ? ValueSlack : -ValueSlack;
    // Truncation drops the fraction towards the minimum, also when the maximum is the smaller
    // limit and the share is negative. That is why the slack takes the sign of the share.
    return static_cast<int>(_minValue + static_cast<int64_t>(std::trunc(share + slack)));
}

void PowerBarBehaviour::OnPointerDown(glm::vec2 /*position*/) {
    // A gauge hidden while it swings takes no taps until it shows again.
    if (!_canMove || !IsActiveAndEnabled()) {
        return;
    }
    // Cleared first, so the arrow stays where it was tapped. The waiting coroutine calls GetValue
    // again later and gets the number shown here, as long as the limits have not changed.
    _canMove = false;
    Engine::Audio::Sound::Play(Engine::Audio::SoundId::GaugeStop);
    ShowValue(GetValue());
    PopValue();
    FlashArea();
    Engine::Handle<PowerBarBehaviour> self(this);
    CoroutineController::DoAfterGivenTime(HideDelayInSeconds, [self] {
        // Not when a new attack has set the arrow swinging meanwhile.
        if (self && !self->_canMove) {
            self->GetGameObject().SetActive(false);
        }
    });
}

void PowerBarBehaviour::SetTextColor(float angle) {
    if (!_valueText || _areaColors.empty()) {
        return;
    }
    _valueText->SetColor(AreaColor(angle));
}

// Picks the colour of the last mark the angle has passed, so the marks must be listed from the
// centre outwards. With marks at 10 and 25 degrees, 5 gives the first colour, 15 the second and 30
// the third.
glm::vec4 PowerBarBehaviour::AreaColor(float angle) const {
    if (_areaColors.empty()) {
        return glm::vec4(1.0f);
    }
    glm::vec4 color = _areaColors[0];
    for (size_t i = 0; i < _colorAngles.size() && i + 1 < _areaColors.size(); ++i) {
        if (_colorAngles[i] < angle) {
            color = _areaColors[i + 1];
        }
    }
    return color;
}

void PowerBarBehaviour::ChangeMoveDir() {
    _movingRight = !_movingRight;
    // Holds off the next reversal for some frames. The arrow is still past the limit just after
    // turning, and without the wait it could flip back at once and jitter there.
    _count = ReverseWaitFrames;
    Engine::Audio::Sound::Play(Engine::Audio::SoundId::GaugeTick);
}

void PowerBarBehaviour::OnUpdate() {
    if (_canMove && !_refused && _arrow && _bottomTarget) {
        Swing();
    }
}

// Turns the arrow about the pivot by speed times frame time. The label, the colour and the limit
// test use the position from before this step, so SetPosition must stay after ShowValue, which
// reads the arrow itself.
void PowerBarBehaviour::Swing() {
    const glm::vec3 pivot = _bottomTarget->Position();
    const glm::vec3 offset = _arrow->Position() - pivot;
    const glm::vec3 axis = _movingRight ? Forward() : -Forward();
    const glm::vec3 next =
        pivot + Engine::MathUtil::AngleAxis(_moveSpeed * Engine::Time::DeltaTime(), axis) * offset;
    const float angle = Engine::MathUtil::SignedAngle(ArrowStartDir(), offset, Forward());
    ShowValue(GetValue());
    SetTextColor(std::abs(angle));
    --_count;
    _arrow->SetPosition(next);
    _arrow->SetLocalEulerAngles({0.0f, angle, 0.0f});
    // Compared with Up() because Measure took the half-width from that same direction.
    if (Angle(Up(), offset) > _maxAngle && _count <= 0) {
        ChangeMoveDir();
    }
}

void PowerBarBehaviour::ShowValue(int value) {
    if (_valueText) {
        _valueText->SetText(std::to_string(value));
    }
}

void PowerBarBehaviour::PopValue() {
    Engine::Transform& label = _valueText->GetTransform();
    // Finishes a pop that is still running, so the old tween does not fight the new one over the
    // scale.
    Engine::Tween::Kill(&label, true);
    label.SetLocalScale(_labelScale * PopStartScale);
    Engine::Tween::Scale(label, _labelScale, PopDurationInSeconds)
        .SetEase(Engine::Ease::OutBack)
        .SetTimeBase(Engine::TimeBase::Real);
}

// Finds the shapes to flash by colour, not by reference: a shape anywhere under the gauge flashes
// if its colour equals that of the tapped area. Recolouring a shape without its entry in
// _areaColors therefore stops its flash.
void PowerBarBehaviour::FlashArea() {
    if (_areaColors.empty() || !_arrow || !_bottomTarget) {
        return;
    }
    const glm::vec4 area =
        AreaColor(Angle(ArrowStartDir(), _arrow->Position() - _bottomTarget->Position()));
    std::vector<Engine::ShapeRenderer*> bands;
    // A std::function and not auto, because the lambda calls itself for the children.
    std::function<void(const Engine::Transform&)> collect = [&](const Engine::Transform& part) {
        for (Engine::ShapeRenderer* band :
             part.GetGameObject().GetComponents<Engine::ShapeRenderer>()) {
            // A flash still running (a tap within the last hold) ends on its
            // colour first. The colours come from the same file text, so they
            // match exactly.
            Engine::Tween::Kill(band, true);
            if (band->Color() == area) {
                bands.push_back(band);
            }
        }
        for (const Engine::Transform* child : part.Children()) {
            collect(*child);
        }
    };
    collect(GetTransform());
    for (Engine::ShapeRenderer* band : bands) {
        Engine::Handle<Engine::ShapeRenderer> handle(band);
        // The band is the tween's target, which is how Kill finds the flash on the next tap. It
        // lasts as long as the hide delay.
        Engine::Tween::To<float>(
            [] { return 0.0f; },
            [handle, area](float t) {
                if (handle) {
                    // The absolute sine gives FlashCount equal pulses that start and end at zero.
                    // A count of 2 would peak at t = 0.25 and 0.75.
                    const float glow = std::abs(
                        std::sin(t * static_cast<float>(FlashCount) * std::numbers::pi_v<float>));
                    // White takes the area's own alpha, so the flash changes the colour but not
                    // the opacity.
                    handle->SetColor(
                        glm::mix(area, glm::vec4(1.0f, 1.0f, 1.0f, area.a), FlashStrength * glow));
                }
            },
            1.0f, HideDelayInSeconds)
            .SetEase(Engine::Ease::Linear)
            .SetTimeBase(Engine::TimeBase::Real)
            .SetTarget(band)
            .SetLink(*band)
            .OnComplete([handle, area] {
                // Puts back the exact colour. The sine at t = 1 is only close to zero, and the
                // next FlashArea would miss a band that is off by a rounding error.
                if (handle) {
                    handle->SetColor(area);
                }
            });
    }
}

void PowerBarBehaviour::ShowTapHintOnFirstAttack() {
    using Game::Scripts::Models::PlayerData;
    using Game::Scripts::Models::StatKeys;
    using Utility::Tutorials::TutorialController;
    using Utility::Tutorials::TutorialType;
    // Without the stat store there is no telling the first game from the others.
    if (tapHintShown ||
        Engine::Scene::Current().FindObjectOfType<TutorialController>() == nullptr ||
        !Plugins::JexStats::PlayerStats::HasStat(StatKeys::FirstLevelCompleted) ||
        PlayerData::Instance().FirstLevelCompleted()) {
        return;
    }
    // Set only when the hint is about to play, so an attack in a scene without a
    // TutorialController does not use up the one showing.
    tapHintShown = true;
    TutorialController::Instance()->Play(TutorialType::Tap, {}, TapHintText);
}

}  // namespace Game::Scripts::Behaviours
