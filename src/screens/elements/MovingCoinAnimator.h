#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/ui/Rect.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Views::Elements {

// A burst of coins that spread out around the animator and then fly, one
// after another, to a target (the coin counter), each on a curve. With a
// keep-clear area (a screen rectangle over the panel's title and score), the
// coins spread to a band beside it instead of over it, and each rises past it
// before it turns to the target above; without one, each arc bows out to one
// side, every other coin to the other.
class MovingCoinAnimator : public Engine::Component {
public:
    static Engine::FieldList<MovingCoinAnimator> Fields();

    static constexpr float SpreadTime = 0.5f;
    static constexpr float SpreadStagger = 0.05f;
    static constexpr float FlightDelay = 0.2f;
    static constexpr float FlightTime = 1.0f;
    static constexpr int SpreadRadius = 150;

    // onFirstCoinCollected when coin 0 lands, onLastCoinCollected when the last one does.
    void Move(std::function<void()> onFirstCoinCollected,
              std::function<void()> onLastCoinCollected);
    void ResetCoins();
    // Moves the target marker to where `target` is.
    void SetTargetPosition(const Engine::Transform& target);
    float GetDuration() const { return duration; }

    // Seconds of the flight to the target.
    float duration = 1.0f;

    // The control point of a curve from `from` to `to` that bows out sideways
    // by `bend` of its length at the middle; a negative bend bows to the other side.
    static glm::vec3 ArcControl(const glm::vec3& from, const glm::vec3& to, float bend);
    // Where a flight on the quadratic curve through from, control and to is
    // after `share` of the way (0..1).
    static glm::vec3 OnCurve(const glm::vec3& from, const glm::vec3& control, const glm::vec3& to,
                             float share);
    // Where a flight that rises straight up from `from` to `height` (when it
    // is below it), then curves from there to `to` (leaving upward, so that it
    // stays above that height when `to` is), is after `share` of the way (0..1).
    static glm::vec3 RiseThenTurn(const glm::vec3& from, float height, const glm::vec3& to,
                                  float share);
    // Where a coin whose drawn spread is `drawn` (each axis within SpreadRadius)
    // rests beside `area` (in the same units, around the burst's origin): on
    // the side the draw's x points to, out past the edge by a quarter of `band`
    // and its x's share of the rest, at a height in the area's lower third by
    // its y.
    static glm::vec2 OutsideArea(const Engine::Ui::Rect& area, glm::vec2 drawn, float band);

protected:
    void OnWake() override;

private:
    bool _hasTarget() const { return static_cast<bool>(_targetPosition); }
    // The keep-clear area grown by half a coin, in screen pixels and in the
    // coins' own units around their origin; empty without one.
    void MeasureKeepClear();
    void Spread(size_t index);
    void Fly(size_t index);
    void Arrive(size_t index);

    std::vector<Engine::Handle<Engine::GameObject>> _coins;
    Engine::Handle<Engine::Transform> _targetPosition;
    glm::vec3 _targetPositionOffset{0.0f};
    // How far the flights bow out without a keep-clear area, as a share of their length.
    float _flightBend = 0.15f;
    // A rectangle the coins keep off (the title and the score); none when empty.
    Engine::Handle<Engine::Transform> _keepClear;
    // How far past the keep-clear area a coin spreads at most.
    float _spreadBand = 60.0f;
    std::optional<Engine::Ui::Rect> _clearOnScreen;
    std::optional<Engine::Ui::Rect> _clearAroundOrigin;
    std::function<void()> _firstCoinCollected;
    std::function<void()> _lastCoinCollected;
};

}  // namespace Game::Scripts::Views::Elements
