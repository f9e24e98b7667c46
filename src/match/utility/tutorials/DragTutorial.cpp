/*
 * Shows a hand swinging sideways until the first drag. Animate subscribes to the drag event and
 * starts Swing, which restarts itself with the opposite sign after each trip; OnDrag unsubscribes
 * and finishes the tutorial.
 */
#include "match/utility/tutorials/DragTutorial.h"

#include "engine/assets/FieldCodec.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "match/controllers/InputController.h"

namespace Game::Scripts::Utility::Tutorials {

using Controllers::InputController;

namespace {
const bool kDragTutorialRegistered =
    Engine::ComponentRegistry::Register<DragTutorial>("DragTutorial");
}  // namespace

Engine::FieldList<DragTutorial> DragTutorial::Fields() {
    return Engine::FieldList<DragTutorial>().Include(TutorialBase::Fields());
}

void DragTutorial::Animate(Action onComplete, const std::string& text, float speedMultiplier) {
    TutorialBase::Animate(std::move(onComplete), text, speedMultiplier);
    if (Engine::Scene::Current().FindObjectOfType<InputController>() != nullptr) {
        InputController::DragBegin.Add({this, &DragTutorial::OnDrag});
    }
    Swing(SwingDistance);
}

// Unsubscribes before finishing, so one showing is finished by one drag only.
void DragTutorial::OnDrag(glm::vec3 /*dir*/) {
    InputController::DragBegin.Remove({this, &DragTutorial::OnDrag});
    OnFinish();
}

void DragTutorial::Swing(float distance) {
    if (!HandImage) {
        return;
    }
    Engine::RectTransform* hand = HandImage.Get();
    Engine::Handle<DragTutorial> self(this);
    // Two yoyo loops make one trip out and back: from x 0 the hand goes to 120 and returns, 0.5 s
    // a leg before scaling. The lambdas hold a raw pointer, hence the link to the hand.
    Engine::Tween::To<float>([hand] { return hand->AnchoredPosition().x; },
                             [hand](float x) {
                                 hand->SetAnchoredPosition({x, hand->AnchoredPosition().y});
                             },
                             distance, Scaled(SwingLegSeconds))
        .SetTarget(static_cast<const Engine::Transform*>(hand))
        .SetLink(*hand)
        .SetEase(Engine::Ease::Linear)
        .SetLoops(2, Engine::LoopType::Yoyo)
        .SetTimeBase(Engine::TimeBase::Real)
        .OnComplete([self, distance] {
            // Closing completes the swing: the hand stays at rest then.
            if (self && !self->IsClicked) {
                // Flipping the sign sends the next trip to -120, then 120 again.
                self->Swing(-distance);
            }
        });
}

}  // namespace Game::Scripts::Utility::Tutorials
