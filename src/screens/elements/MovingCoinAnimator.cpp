#include "screens/elements/MovingCoinAnimator.h"

#include "engine/assets/FieldCodec.h"
#include "engine/random/Random.h"
#include "engine/tween/Tween.h"
#include "screens/elements/ElementPosition.h"

namespace Game::Scripts::Views::Elements {

// On wake, not on the first frame: a claim on the frame the panel opens moves
// the coins before that frame's first-frame hooks run, which would hide them.
void MovingCoinAnimator::OnWake() {
    for (const auto& coin : _coins) {
        if (coin) {
            coin->SetActive(false);
        }
    }
}

void MovingCoinAnimator::ResetCoins() {
    for (const auto& coin : _coins) {
        if (coin) {
            ElementPosition::SetLocal(coin->GetTransform(), glm::vec3(0.0f));
            coin->GetTransform().SetLocalScale(glm::vec3(1.0f));
        }
    }
}

void MovingCoinAnimator::SetTargetPosition(const Engine::Transform& target) {
    if (_targetPosition) {
        ElementPosition::SetWorld(*_targetPosition, ElementPosition::World(target));
    }
}

void MovingCoinAnimator::Move(std::function<void()> onFirstCoinCollected,
                              std::function<void()> onLastCoinCollected) {
    ResetCoins();
    _firstCoinCollected = std::move(onFirstCoinCollected);
    _lastCoinCollected = std::move(onLastCoinCollected);
    for (size_t i = 0; i < _coins.size(); ++i) {
        Spread(i);
    }
}

void MovingCoinAnimator::Spread(size_t index) {
    Engine::GameObject* coin = _coins[index].Get();
    if (coin == nullptr) {
        return;
    }
    const glm::vec3 offset(static_cast<float>(Engine::Random::Range(-SpreadRadius, SpreadRadius)),
                           static_cast<float>(Engine::Random::Range(-SpreadRadius, SpreadRadius)),
                           0.0f);
    coin->SetActive(true);
    Engine::Handle<MovingCoinAnimator> self(this);
    ElementPosition::Move(coin->GetTransform(), offset, SpreadTime, ElementPosition::Space::Local)
        .SetDelay(SpreadStagger * static_cast<float>(index + 1))
        .OnComplete([self, index] {
            if (self) {
                self->Fly(index);
            }
        });
}

void MovingCoinAnimator::Fly(size_t index) {
    Engine::GameObject* coin = _coins[index].Get();
    if (coin == nullptr) {
        return;
    }
    duration = FlightTime;
    Engine::Transform& transform = coin->GetTransform();
    // Without a target the coin lands where it is, on the same schedule.
    const glm::vec3 destination =
        _hasTarget() ? ElementPosition::World(*_targetPosition) + _targetPositionOffset
                     : ElementPosition::World(transform);
    Engine::Handle<MovingCoinAnimator> self(this);
    ElementPosition::Move(transform, destination, duration, ElementPosition::Space::World)
        .SetEase(Engine::Ease::InSine)
        .SetDelay(FlightDelay)
        .OnComplete([self, index] {
            if (self) {
                self->Arrive(index);
            }
        });
}

void MovingCoinAnimator::Arrive(size_t index) {
    if (Engine::GameObject* coin = _coins[index].Get()) {
        coin->SetActive(false);
        Engine::Tween::Kill(&coin->GetTransform());
    }
    // Copies: an action may start the next burst, which replaces them.
    const bool last = index + 1 == _coins.size();
    if (std::function<void()> first = _firstCoinCollected; index == 0 && first) {
        first();
    }
    if (std::function<void()> final = _lastCoinCollected; last && final) {
        final();
    }
}

Engine::FieldList<MovingCoinAnimator> MovingCoinAnimator::Fields() {
    return Engine::FieldList<MovingCoinAnimator>()
        .Add("_coins", &MovingCoinAnimator::_coins)
        .Add("_targetPosition", &MovingCoinAnimator::_targetPosition)
        .Add("_targetPositionOffset", &MovingCoinAnimator::_targetPositionOffset);
}

namespace {
const bool kRegistered =
    Engine::ComponentRegistry::Register<MovingCoinAnimator>("MovingCoinAnimator");
}  // namespace

}  // namespace Game::Scripts::Views::Elements
