/*
 * Pulses a hand image until the pointer goes down. Animate wraps the caller's callback with a
 * scale reset, subscribes to the press and starts an endless tween; PointerDown unsubscribes,
 * finishes and restores the scale.
 */
#include "match/utility/tutorials/TapTutorial.h"

#include <utility>

#include "engine/assets/FieldCodec.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "match/controllers/InputController.h"

namespace Game::Scripts::Utility::Tutorials {

using Controllers::InputController;

namespace {
const bool kTapTutorialRegistered = Engine::ComponentRegistry::Register<TapTutorial>("TapTutorial");
}  // namespace

Engine::FieldList<TapTutorial> TapTutorial::Fields() {
    return Engine::FieldList<TapTutorial>().Include(TutorialBase::Fields());
}

void TapTutorial::Animate(Action onComplete, const std::string& text, float speedMultiplier) {
    // Completing an endless pulse leaves the hand at the end of a loop, so the
    // closing resets the scale once more after the tweens are gone.
    Engine::Handle<TapTutorial> self(this);
    TutorialBase::Animate(
        [self, onComplete = std::move(onComplete)] {
            // Only the reset depends on the tutorial still existing; the caller's callback runs
            // either way.
            if (self) {
                self->ResetHandScale();
            }
            if (onComplete) {
                onComplete();
            }
        },
        text, speedMultiplier);
    // The pulse target is a multiple of the current scale, so it must start from 1: that gives
    // 0.6, while a leftover 0.6 would give 0.36.
    ResetHandScale();
    if (Engine::Scene::Current().FindObjectOfType<InputController>() != nullptr) {
        InputController::PointerDown.Add({this, &TapTutorial::PointerDown});
    }
    if (HandImage) {
        Engine::RectTransform& hand = *HandImage;
        Engine::Tween::Scale(hand, hand.LocalScale() * PulseScale, Scaled(PulseSeconds))
            .SetEase(Engine::Ease::InExpo)
            .SetLoops(-1, Engine::LoopType::Yoyo)
            .SetTimeBase(Engine::TimeBase::Real);
    }
}

// Unsubscribes first, so later presses cannot finish the same showing again.
void TapTutorial::PointerDown(glm::vec2 /*pos*/) {
    InputController::PointerDown.Remove({this, &TapTutorial::PointerDown});
    OnFinish();
    ResetHandScale();
}

void TapTutorial::ResetHandScale() {
    if (HandImage) {
        HandImage->SetLocalScale(_initialScale);
    }
}

}  // namespace Game::Scripts::Utility::Tutorials
