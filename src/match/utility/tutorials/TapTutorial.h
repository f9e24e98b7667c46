#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "match/utility/tutorials/TutorialBase.h"

namespace Game::Scripts::Utility::Tutorials {

// Pulses the hand until the screen is pressed.
class TapTutorial : public TutorialBase {
public:
    static Engine::FieldList<TapTutorial> Fields();

    static constexpr float PulseSeconds = 0.4f;
    static constexpr float PulseScale = 0.6f;

    void Animate(Action onComplete = {}, const std::string& text = "",
                 float speedMultiplier = 1.0f) override;
    // The press handler, attached to InputController::PointerDown.
    void PointerDown(glm::vec2 pos);

private:
    void ResetHandScale();

    glm::vec3 _initialScale{1.0f, 1.0f, 1.0f};
};

}  // namespace Game::Scripts::Utility::Tutorials
