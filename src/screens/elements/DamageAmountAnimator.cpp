#include "screens/elements/DamageAmountAnimator.h"

#include <string>

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "screens/elements/ElementPosition.h"

namespace Game::Scripts::Views::Elements {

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
    ElementPosition::SetWorld(element, ElementPosition::World(startPos));
    Engine::Handle<Engine::Ui::Text> text = _damageAmount;
    ElementPosition::Move(element,
                          ElementPosition::Local(element) + glm::vec3(0.0f, RiseDistance, 0.0f),
                          duration, ElementPosition::Space::Local)
        .OnComplete([text] {
            if (text) {
                text->SetEnabled(false);
            }
        });
}

Engine::FieldList<DamageAmountAnimator> DamageAmountAnimator::Fields() {
    return Engine::FieldList<DamageAmountAnimator>()
        .Add("_damageAmount", &DamageAmountAnimator::_damageAmount)
        .Add("duration", &DamageAmountAnimator::duration);
}

namespace {
const bool kRegistered =
    Engine::ComponentRegistry::Register<DamageAmountAnimator>("DamageAmountAnimator");
}  // namespace

}  // namespace Game::Scripts::Views::Elements
