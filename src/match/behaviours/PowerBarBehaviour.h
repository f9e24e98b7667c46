#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/text3d/TextMesh.h"
#include "foundation/log/BrixLog.h"
#include "match/behaviours/ITapTiming.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Behaviours {

// The player's gauge in the arena: an arrow swings around a pivot at a
// constant angular speed until the player taps; the closer the arrow is to the
// gauge's centre line at the tap, the higher the damage. The value shows on a
// 3D label coloured by the area the arrow is in. At the tap the label pops
// and the gauge's drawn bands of the area the arrow stopped in (the parts
// under the gauge in that area's colour) flash while the arrow holds.
//
// A gauge that cannot work (a missing mark, arrow or label, fewer colours than
// areas, or a right mark on the up line so that the swing has no width) is
// refused when it wakes or starts: it logs why, stays hidden and never swings.
class PowerBarBehaviour : public Engine::Component, public ITapTiming {
public:
    static Engine::FieldList<PowerBarBehaviour> Fields();

    static constexpr float HideDelayInSeconds = 0.3f;
    static constexpr int InitialReverseWaitFrames = 5;
    static constexpr int ReverseWaitFrames = 8;
    // A swing narrower than this is taken for a right mark on the up line.
    static constexpr float MinSwingAngle = 0.1f;
    // Shares this close below a whole number count as that number.
    static constexpr float ValueSlack = 1.0e-3f;
    // The label pops from this share of its size back to it.
    static constexpr float PopStartScale = 0.6f;
    static constexpr float PopDurationInSeconds = 0.25f;
    // The hit area's bands flash this many times towards white while the
    // arrow holds, at most this share of the way.
    static constexpr int FlashCount = 2;
    static constexpr float FlashStrength = 0.65f;
    // Shown once, on the player's first attack of the very first game.
    static constexpr const char* TapHintText = "Tap to stop the arrow!";

    glm::vec3 Right() const { return GetTransform().Right(); }
    glm::vec3 Up() const { return GetTransform().Up(); }
    glm::vec3 Forward() const { return GetTransform().Forward(); }
    // The direction of the arrow's resting line, from the pivot.
    glm::vec3 ArrowStartDir() const;

    void SetMaxAndMin(int min, int max) override;
    void ExecuteTapTiming(Callback onTapTimingCallback) override;
    // The value for the arrow where it is now.
    int GetValue() const;
    // The tap handler, attached to InputController::PointerDown.
    void OnPointerDown(glm::vec2 position);
    void SetTextColor(float angle);
    // The colour of the area at `angle` degrees from the centre line (either
    // side); white without colours.
    glm::vec4 AreaColor(float angle) const;
    void ChangeMoveDir();

    bool CanMove() const { return _canMove; }
    bool Refused() const { return _refused; }
    // Half-width of the swing in degrees, known from start-up on.
    float MaxAngle() const { return _maxAngle; }

protected:
    void OnWake() override;
    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    // Measures the swing and the area starts; the reason when the gauge cannot work.
    std::optional<std::string> Measure();
    void Refuse(const std::string& reason);
    void ShowValue(int value);
    void PopValue();
    void FlashArea();
    void Swing();
    static void ShowTapHintOnFirstAttack();

    Engine::Handle<Engine::TextMesh> _valueText;
    float _moveSpeed = 1.0f;
    int _minValue = 0;
    int _maxValue = 0;
    Engine::Handle<Engine::Transform> _arrow;
    Engine::Handle<Engine::Transform> _bottomTarget;
    Engine::Handle<Engine::Transform> _rightTarget;
    bool _canMove = false;
    std::vector<glm::vec4> _areaColors;
    std::vector<Engine::Handle<Engine::Transform>> _areaColorStartTransforms;
    float _maxAngle = 0.0f;
    bool _movingRight = false;
    glm::vec3 _arrowStartPos{0.0f};
    int _count = InitialReverseWaitFrames;
    std::vector<float> _colorAngles;
    bool _refused = false;
    glm::vec3 _labelScale{1.0f};
    BrixelLog::BrixLog _log{"PowerBarBehaviour", BrixelLog::DebugLevels::Info};
};

}  // namespace Game::Scripts::Behaviours
