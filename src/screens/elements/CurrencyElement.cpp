/*
 * Keeps a coin number in step with a stat by rolling from the last settled amount to the new one,
 * and animates the container around it. The first frame subscribes to the stat and to the
 * failed-purchase event, which drive the roll and the shake, and destruction drops both. The two
 * slide methods share one routine that remembers the side last taken. Tweens and delayed callbacks
 * run after the call that started them, so they hold handles and test them before use.
 */
#include "screens/elements/CurrencyElement.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/audio/Sound.h"
#include "engine/tween/Tween.h"
#include "foundation/coroutine/CoroutineController.h"
#include "player_state/game/PlayerData.h"
#include "player_state/game/StatKeys.h"
#include "screens/elements/ElementPosition.h"
#include "screens/models/GameFlowEvents.h"

namespace Game::Scripts::Views::Elements {

using Models::PlayerData;

void CurrencyElement::OnFirstFrame() {
    // The opening amount appears at once, without a roll, and becomes the starting point of the
    // first one.
    _currentCoin = PlayerData::Instance().CurrencyAmount();
    ShowAmount(_currentCoin);
    _currencyStat = PlayerData::Stats()->Get(Models::StatKeys::CurrencyAmount);
    _currencyStat->Changed.Add({this, &CurrencyElement::OnCoinChanged});
    Models::GameFlowEvents::InsufficientFundOccured.Add({this, &CurrencyElement::ShakeElement});
}

void CurrencyElement::OnDestroy() {
    // Empty when the element is destroyed before its first frame has run.
    if (_currencyStat) {
        _currencyStat->Changed.Remove({this, &CurrencyElement::OnCoinChanged});
    }
    Models::GameFlowEvents::InsufficientFundOccured.Remove({this, &CurrencyElement::ShakeElement});
}

void CurrencyElement::ShowAmount(int amount) {
    if (_currencyText) {
        _currencyText->SetText(std::to_string(amount));
    }
}

void CurrencyElement::OnCoinChanged() {
    UpdateCoin();
}

void CurrencyElement::UpdateCoin() {
    Engine::Audio::Sound::Play(Engine::Audio::SoundId::CounterRoll);
    // Shared by the tween's getter and setter, which both outlive this call.
    auto counter = std::make_shared<int>(_currentCoin);
    Engine::Handle<CurrencyElement> self(this);
    Engine::Tween::To<int>([counter] { return *counter; },
                           [counter, self](int value) {
                               *counter = value;
                               if (self) {
                                   self->ShowAmount(value);
                               }
                           },
                           PlayerData::Instance().CurrencyAmount(), RollTime)
        .SetLink(*this);
    // The next roll's starting point moves on only after RollTime, and the amount is read again
    // then instead of being captured here.
    BrixelCoroutine::CoroutineController::DoAfterGivenTime(
        RollTime,
        [self] {
            if (self) {
                self->_currentCoin = PlayerData::Instance().CurrencyAmount();
            }
        },
        std::nullopt, false, true);
}

void CurrencyElement::ShakeElement() {
    if (!_coinContainer) {
        return;
    }
    Engine::RectTransform& container = *_coinContainer;
    // Ending the earlier tween and levelling the container first keeps repeated shakes from adding
    // up their tilt.
    Engine::Tween::Kill(&container, true);
    container.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Engine::Handle<Engine::RectTransform> handle = _coinContainer;
    // Each loop swings from +5 to -5 degrees about z in 0.1 s and restarts at +5, so three take
    // 0.3 s. The last one ends tilted, which is why completion sets the rotation level again.
    Engine::Tween::LocalRotate(container, glm::vec3(0.0f, 0.0f, -5.0f), 0.1f)
        .From(glm::quat(glm::radians(glm::vec3(0.0f, 0.0f, 5.0f))))
        .SetLoops(3, Engine::LoopType::Restart)
        .OnComplete([handle] {
            if (handle) {
                handle->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            }
        });
}

void CurrencyElement::TweenLeftCoinView() {
    Slide(Models::CoinBarPos::CoinBarLeft, -SlideDistance, Engine::Ease::OutBack, _tweenLeftParent);
}

void CurrencyElement::TweenRightCoinView() {
    Slide(Models::CoinBarPos::CoinBarRight, SlideDistance, Engine::Ease::InBack, _tweenRightParent);
}

void CurrencyElement::Slide(Models::CoinBarPos position, float distance, Engine::Ease ease,
                            Engine::Handle<Engine::RectTransform> restingPlace) {
    // A second request for the same side is ignored; otherwise it would push the container another
    // 300 units out.
    if (_coinBarPos == position || !_coinContainer) {
        return;
    }
    _coinBarPos = position;
    Engine::RectTransform& container = *_coinContainer;
    const glm::vec2 from = container.AnchoredPosition();
    Engine::Handle<Engine::RectTransform> handle = _coinContainer;
    // The goal is relative to where the container is now: from x 40, a left slide heads for -260
    // and a right one for 340, with y kept.
    Engine::Tween::AnchorPos(container, {from.x + distance, from.y}, SlideTime)
        .SetEase(ease)
        .SetSnapping(true)
        .OnComplete([handle, restingPlace] {
            // Shortly after landing, the container is put exactly on its marker, so the marker and
            // not SlideDistance decides where it rests.
            BrixelCoroutine::CoroutineController::DoAfterGivenTime(0.1f, [handle, restingPlace] {
                if (handle && restingPlace) {
                    ElementPosition::SetWorld(*handle, ElementPosition::World(*restingPlace));
                }
            });
        });
}

Engine::FieldList<CurrencyElement> CurrencyElement::Fields() {
    return Engine::FieldList<CurrencyElement>()
        .Add("_currencyText", &CurrencyElement::_currencyText)
        .Add("_coinContainer", &CurrencyElement::_coinContainer)
        .Add("_tweenLeftParent", &CurrencyElement::_tweenLeftParent)
        .Add("_tweenRightParent", &CurrencyElement::_tweenRightParent);
}

namespace {
const bool kCurrencyElementRegistered =
    Engine::ComponentRegistry::Register<CurrencyElement>("CurrencyElement");
}  // namespace

}  // namespace Game::Scripts::Views::Elements
