/*
 * Plays a damage number as two tweens of equal length, one moving this element up and one taking
 * the text's alpha to zero. The colour stored on waking is the state each fade starts from, so it
 * has to be read before the first fade alters it. The text stays disabled between hits.
 */
#include "screens/elements/DamageAmountAnimator.h"

#include <string>

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "screens/elements/ElementPosition.h"

namespace Game::Scripts::Views::Elements {

void DamageAmountAnimator::OnWake() {
    if (_damageAmount) {
        _color = _damageAmount->Color();
    }
}

void DamageAmountAnimator::OnFirstFrame() {
    if (_damageAmount) {
        _damageAmount->SetEnabled(false);
    }
}

void DamageAmountAnimator::DamageAmountMove(int damage, const Engine::Transform& startPos) {
    if (_damageAmount) {
        _damageAmount->SetText("-" + std::to_string(damage));
        _damageAmount->SetEnabled(true);
    }
    Engine::Transform& element = GetTransform();
    // Placed in world space first, because the rise below is measured from the local position this
    // gives: from local y 20 it ends at 120.
    ElementPosition::SetWorld(element, ElementPosition::World(startPos));
    Engine::Handle<Engine::Ui::Text> text = _damageAmount;
    ElementPosition::Move(element,
                          ElementPosition::Local(element) + glm::vec3(0.0f, RiseDistance, 0.0f),
                          duration, ElementPosition::Space::Local)
        .OnComplete([text] {
            // The text may be gone by the time the rise ends.
            if (text) {
                text->SetEnabled(false);
            }
        });
    Fade();
}

void DamageAmountAnimator::Fade() {
    if (!_damageAmount) {
        return;
    }
    Engine::Ui::Text& text = *_damageAmount;
    // A number still fading from the last hit starts over with this one.
    Engine::Tween::Kill(&text);
    // Brings back the alpha that an earlier fade took away; it follows the kill so that the old
    // tween can't overwrite it.
    text.SetColor(_color);
    // With the InSine ease, a text of alpha 1 is still at about 0.71 halfway through.
    Engine::Handle<Engine::Ui::Text> handle = _damageAmount;
    // Readable for most of the rise, gone by its end.
    Engine::Tween::To<float>([handle] { return handle ? handle->Color().a : 0.0f; },
                             [handle](float alpha) {
                                 if (handle) {
                                     // The colour is read afresh on each step and only its alpha
                                     // replaced, so red, green and blue stay as they are.
                                     glm::vec4 color = handle->Color();
                                     color.a = alpha;
                                     handle->SetColor(color);
                                 }
                             },
                             0.0f, duration)
        .SetEase(Engine::Ease::InSine)
        .SetTarget(&text)
        .SetLink(text);
}

Engine::FieldList<DamageAmountAnimator> DamageAmountAnimator::Fields() {
    return Engine::FieldList<DamageAmountAnimator>()
        .Add("_damageAmount", &DamageAmountAnimator::_damageAmount)
        .Add("duration", &DamageAmountAnimator::duration);
}

namespace {
const bool kDamageAmountAnimatorRegistered =
    Engine::ComponentRegistry::Register<DamageAmountAnimator>("DamageAmountAnimator");
}  // namespace

}  // namespace Game::Scripts::Views::Elements
