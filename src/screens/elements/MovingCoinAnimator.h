#pragma once

#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Views::Elements {

// A burst of coins that spread out around the animator and then fly, one
// after another, to a target (the coin counter), each on an arc that bows
// out to one side, every other coin to the other.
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

    // Where a flight along its straight line would be after `share` of the
    // way (0..1), bowed out sideways by `bend` of its length at the middle;
    // a negative bend bows to the other side.
    static glm::vec3 OnArc(const glm::vec3& from, const glm::vec3& to, float bend, float share);

protected:
    void OnWake() override;

private:
    bool _hasTarget() const { return static_cast<bool>(_targetPosition); }
    void Spread(size_t index);
    void Fly(size_t index);
    void Arrive(size_t index);

    std::vector<Engine::Handle<Engine::GameObject>> _coins;
    Engine::Handle<Engine::Transform> _targetPosition;
    glm::vec3 _targetPositionOffset{0.0f};
    // How far the flights bow out, as a share of their length.
    float _flightBend = 0.15f;
    std::function<void()> _firstCoinCollected;
    std::function<void()> _lastCoinCollected;
};

}  // namespace Game::Scripts::Views::Elements
