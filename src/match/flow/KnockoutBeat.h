#pragma once

#include <glm/vec3.hpp>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/routines/Routine.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Behaviours {

class CharacterAnimator;

// The finishing blow's beat of its own: the game runs slow for a moment, and
// the view cuts to a camera of its own, which starts on the view's own pose and
// holds the falling body until the game ends (the next level then starts on
// its own camera at once). Standing behind the winner, the view would see the
// fall mostly through the winner's back: in the first `SwingSeconds` of the
// slow beat the camera swings around the fallen fighter, at its distance and
// height, to `SideDegrees` off the line between the two, and turns from where
// the view looked to a point halfway between the body and the winner. That
// point follows the body across the mat but keeps `HeldHeight` above where the
// body stood, not down at the hips on the mat: a narrow sideways lens would
// otherwise tip over into a view of the floor.
class KnockoutBeat : public Engine::Component {
public:
    static Engine::FieldList<KnockoutBeat> Fields();

    // The game's time scale while slowed, and for how many real seconds.
    float SlowTimeScale = 0.35f;
    float SlowSeconds = 0.6f;
    // Metres above the fighter's feet at the knockout.
    float HeldHeight = 1.1f;
    // How far off the line from the fallen fighter through the winner the
    // camera ends its swing; one already further off stays where it is.
    float SideDegrees = 55.0f;
    // Real seconds the swing takes; it never outlasts the slow beat.
    float SwingSeconds = 0.5f;

    Engine::VirtualCamera* HoldCamera() const { return _holdCamera.Get(); }
    // Whether the hold camera has come to the end of its swing.
    bool SwingDone() const { return SwingProgress() >= 1.0f; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void OnKnockedOut(CharacterAnimator& victim);
    void OnGameEnded(bool success);
    void HoldOn(CharacterAnimator& victim);
    void Release();
    static Engine::Routine RestoreTimeScale(float slowed, float restored, float seconds);

    // Moves the held point over the body, at the held height.
    void FollowBody();
    // Between the body and the winner, at the held height.
    glm::vec3 HeldTarget() const;
    // Plans the swing from where the camera stands, around the fallen one.
    void PlanSwing(const glm::vec3& from, const CharacterAnimator& victim);
    // Moves the hold camera along its swing, eased over the slow beat.
    void Swing();
    // From 0 at the knockout to 1 at the swing's end, eased in and out.
    float SwingProgress() const;

    // Inactive until a knockout; with a priority above the level's cameras.
    Engine::Handle<Engine::VirtualCamera> _holdCamera;
    // What the hold camera looks at: kept over the falling body.
    Engine::Handle<Engine::Transform> _heldPoint;
    Engine::Handle<Engine::Transform> _heldBody;
    Engine::Handle<Engine::Transform> _winner;
    float _heldY = 0.0f;
    glm::vec3 _swingFrom{0.0f};
    // Where the view looked at the knockout, at the held point's distance.
    glm::vec3 _lookFrom{0.0f};
    glm::vec3 _swingPivot{0.0f};
    float _swingRadians = 0.0f;
    float _swingSeconds = 0.0f;
};

}  // namespace Game::Scripts::Behaviours
