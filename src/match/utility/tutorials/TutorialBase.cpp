/*
 * Shows a hint and closes it through one flag: Animate clears IsClicked and waits on it, and
 * OnFinish sets it. Derived hints add the hand's movement and the input event that calls OnFinish.
 */
#include "match/utility/tutorials/TutorialBase.h"

#include <cmath>
#include <utility>

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "foundation/coroutine/CoroutineController.h"

namespace Game::Scripts::Utility::Tutorials {

Engine::FieldList<TutorialBase> TutorialBase::Fields() {
    return Engine::FieldList<TutorialBase>()
        .Add("HandImage", &TutorialBase::HandImage)
        .Add("Text", &TutorialBase::Text);
}

void TutorialBase::Animate(Action onComplete, const std::string& text, float speedMultiplier) {
    IsClicked = false;
    GetGameObject().SetActive(true);
    SpeedMultiplier = speedMultiplier;
    if (!text.empty() && Text) {
        Text->SetText(text);
    }
    Engine::Handle<TutorialBase> self(this);
    // The condition also holds once the hint is destroyed, so the wait can end; the caller's
    // callback is then skipped.
    BrixelCoroutine::CoroutineController::DoAfterCondition(
        [self] { return !self || self->IsClicked; },
        [self, onComplete = std::move(onComplete)] {
            if (!self) {
                return;
            }
            self->GetGameObject().SetActive(false);
            if (self->HandImage) {
                Engine::Tween::Kill(static_cast<const Engine::Transform*>(self->HandImage.Get()),
                                    true);
            }
            // The callback runs last, so a hint that it replays is not hidden or stripped of its
            // tweens by this closing.
            if (onComplete) {
                onComplete();
            }
        });
}

void TutorialBase::OnFinish() {
    IsClicked = true;
}

float TutorialBase::Scaled(float seconds) const {
    // A factor of 0, below 0 or not a number would stall or reverse the hand.
    const float speed =
        std::isfinite(SpeedMultiplier) && SpeedMultiplier > 0.0f ? SpeedMultiplier : 1.0f;
    // At speed 2, 0.5 s becomes 0.25 s; a speed of 0 counts as 1 and keeps 0.5 s.
    return (1.0f / speed) * seconds;
}

}  // namespace Game::Scripts::Utility::Tutorials
