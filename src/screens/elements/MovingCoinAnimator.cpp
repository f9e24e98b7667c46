#include "screens/elements/MovingCoinAnimator.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/audio/Sound.h"
#include "engine/core/RectTransform.h"
#include "engine/random/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Layout.h"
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

void MovingCoinAnimator::MeasureKeepClear() {
    _clearOnScreen.reset();
    _clearAroundOrigin.reset();
    const auto* area = dynamic_cast<const Engine::RectTransform*>(_keepClear.Get());
    const Engine::GameObject* first = _coins.empty() ? nullptr : _coins.front().Get();
    const Engine::RectTransform* coin = first != nullptr ? first->GetRectTransform() : nullptr;
    if (area == nullptr || coin == nullptr) {
        return;
    }
    // Measured on coin 0 at its origin: the coins share their parent and size.
    const Engine::Ui::Layout::Frame frame = Engine::Ui::Layout::Of(*coin);
    if (!(frame.scale.x > 0.0f) || !(frame.scale.y > 0.0f)) {
        return;
    }
    const glm::vec2 halfCoin = frame.screen.size * 0.5f;
    Engine::Ui::Rect onScreen = Engine::Ui::Layout::ScreenRect(*area);
    onScreen.min -= halfCoin;
    onScreen.size += halfCoin * 2.0f;
    const glm::vec2 origin = Engine::Ui::Layout::ScreenPosition(*coin);
    _clearOnScreen = onScreen;
    _clearAroundOrigin =
        Engine::Ui::Rect{(onScreen.min - origin) / frame.scale, onScreen.size / frame.scale};
}

void MovingCoinAnimator::Move(std::function<void()> onFirstCoinCollected,
                              std::function<void()> onLastCoinCollected) {
    ResetCoins();
    MeasureKeepClear();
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
    const glm::vec2 spot = _clearAroundOrigin
                               ? OutsideArea(*_clearAroundOrigin, glm::vec2{x, y}, _spreadBand)
                               : glm::vec2{x, y};
    const glm::vec3 offset(spot, 0.0f);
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
    // Beside a keep-clear area a coin rises past its top first, then turns to
    // the counter above; otherwise it bows out, every other coin to the other side.
    const std::optional<float> clearTop =
        _clearOnScreen ? std::optional<float>{_clearOnScreen->Max().y + 1.0f} : std::nullopt;
    const glm::vec3 control = ArcControl(from, to, index % 2 == 0 ? _flightBend : -_flightBend);
    auto share = std::make_shared<float>(0.0f);
    Engine::Transform* moved = &transform;
    Engine::Handle<MovingCoinAnimator> self(this);
    Engine::Tween::To<float>([share] { return *share; },
                             [share, moved, from, control, to, clearTop](float value) {
                                 *share = value;
                                 ElementPosition::SetWorld(
                                     *moved, clearTop ? RiseThenTurn(from, *clearTop, to, value)
                                                      : OnCurve(from, control, to, value));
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

glm::vec3 MovingCoinAnimator::ArcControl(const glm::vec3& from, const glm::vec3& to, float bend) {
    const glm::vec3 along = to - from;
    const glm::vec3 across(-along.y, along.x, 0.0f);
    // A curve through from and to whose middle lies `bend` of the length off
    // the line has its control point twice as far off.
    return (from + to) * 0.5f + across * (2.0f * bend);
}

glm::vec3 MovingCoinAnimator::OnCurve(const glm::vec3& from, const glm::vec3& control,
                                      const glm::vec3& to, float share) {
    const float rest = 1.0f - share;
    return from * (rest * rest) + control * (2.0f * rest * share) + to * (share * share);
}

glm::vec3 MovingCoinAnimator::RiseThenTurn(const glm::vec3& from, float height, const glm::vec3& to,
                                           float share) {
    const glm::vec3 top{from.x, std::max(from.y, height), from.z};
    // The rise's share of the way is its share of the length, so the pace holds.
    const float rise = top.y - from.y;
    const float split = rise > 0.0f ? rise / (rise + glm::distance(top, to)) : 0.0f;
    if (share < split) {
        return glm::mix(from, top, share / split);
    }
    // Leaving straight up as the rise did, it stays above the top until it lands.
    const float turn = split < 1.0f ? (share - split) / (1.0f - split) : 1.0f;
    return OnCurve(top, glm::vec3{top.x, to.y, top.z}, to, turn);
}

glm::vec2 MovingCoinAnimator::OutsideArea(const Engine::Ui::Rect& area, glm::vec2 drawn,
                                          float band) {
    const glm::vec2 share = glm::clamp(drawn / static_cast<float>(SpreadRadius), -1.0f, 1.0f);
    const glm::vec2 half = area.size * 0.5f;
    // Beside it, on the side the draw points to, at least a quarter band out;
    // in its lower third, level with the score, so that no coin on its way out
    // of the score reaches the title above it.
    const float side = drawn.x < 0.0f ? -1.0f : 1.0f;
    const float out = half.x + band * (0.25f + 0.75f * std::abs(share.x));
    return {area.Center().x + side * out,
            area.min.y + area.size.y / 3.0f * (0.5f + 0.5f * share.y)};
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
        .Add("_flightBend", &MovingCoinAnimator::_flightBend)
        .Add("_keepClear", &MovingCoinAnimator::_keepClear)
        .Add("_spreadBand", &MovingCoinAnimator::_spreadBand);
}

namespace {
const bool kMovingCoinAnimatorRegistered =
    Engine::ComponentRegistry::Register<MovingCoinAnimator>("MovingCoinAnimator");
}  // namespace

}  // namespace Game::Scripts::Views::Elements
