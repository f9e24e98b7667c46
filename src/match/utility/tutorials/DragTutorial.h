#pragma once

#include <glm/vec3.hpp>

#include "match/utility/tutorials/TutorialBase.h"

namespace Game::Scripts::Utility::Tutorials {

// Swings the hand left and right until a drag has really started.
class DragTutorial : public TutorialBase {
public:
    static Engine::FieldList<DragTutorial> Fields();

    // In units of the hand's anchored horizontal position.
    static constexpr float SwingDistance = 120.0f;
    static constexpr float SwingLegSeconds = 0.5f;

    void Animate(Action onComplete = {}, const std::string& text = "",
                 float speedMultiplier = 1.0f) override;
    // The drag handler, attached to InputController::DragBegin.
    void OnDrag(glm::vec3 dir);

private:
    // Out to `distance` and back, then the same to the other side.
    void Swing(float distance);
};

}  // namespace Game::Scripts::Utility::Tutorials
