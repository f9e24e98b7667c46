#include "screens/elements/MovingCoinAnimator.h"

#include <memory>

#include "engine/assets/FieldCodec.h"
#include "engine/audio/Sound.h"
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
    // One draw per statement: arguments of one call are evaluated in an order each
    // compiler picks, and a seeded game must spread its coins alike on all of them.
    const auto x = static_cast<float>(Engine::Random::Range(-SpreadRadius, SpreadRadius));
    const auto y = static_cast<float>(Engine::Random::Range(-SpreadRadius, SpreadRadius));
    const glm::vec3 offset(x, y, 0.0f);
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
    const glm::vec3 from = ElementPosition::World(transform);
    // Without a target the coin lands where it is, on the same schedule.
    const glm::vec3 to =
        _hasTarget() ? ElementPosition::World(*_targetPosition) + _targetPositionOffset : from;
    const float bend = index % 2 == 0 ? _flightBend : -_flightBend;
    auto share = std::make_shared<float>(0.0f);
    Engine::Transform* moved = &transform;
    Engine::Handle<MovingCoinAnimator> self(this);
    Engine::Tween::To<float>([share] { return *share; },
                             [share, moved, from, to, bend](float value) {
                                 *share = value;
                                 ElementPosition::SetWorld(*moved, OnArc(from, to, bend, value));
                             },
                             1.0f, duration)
        .SetEase(Engine::Ease::InSine)
        .SetDelay(FlightDelay)
        .SetTarget(moved)
        .SetLink(transform)
        .OnComplete([self, index] {
            if (self) {
                self->Arrive(index);
            }
        });
}

glm::vec3 MovingCoinAnimator::OnArc(const glm::vec3& from, const glm::vec3& to, float bend,
                                    float share) {
    const glm::vec3 along = to - from;
    const glm::vec3 across(-along.y, along.x, 0.0f);
    // A quadratic curve through from and to whose middle lies `bend` of the
    // length off the line: its control point is twice as far off.
    const glm::vec3 control = (from + to) * 0.5f + across * (2.0f * bend);
    const float rest = 1.0f - share;
    return from * (rest * rest) + control * (2.0f * rest * share) + to * (share * share);
}

void MovingCoinAnimator::Arrive(size_t index) {
    if (Engine::GameObject* coin = _coins[index].Get()) {
        coin->SetActive(false);
        Engine::Tween::Kill(&coin->GetTransform());
        Engine::Audio::Sound::Play(Engine::Audio::SoundId::CoinClink);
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
        .Add("_targetPositionOffset", &MovingCoinAnimator::_targetPositionOffset)
        .Add("_flightBend", &MovingCoinAnimator::_flightBend);
}

namespace {
const bool kMovingCoinAnimatorRegistered =
    Engine::ComponentRegistry::Register<MovingCoinAnimator>("MovingCoinAnimator");
}  // namespace

}  // namespace Game::Scripts::Views::Elements
