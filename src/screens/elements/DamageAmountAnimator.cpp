#include "screens/elements/DamageAmountAnimator.h"

#include <string>

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Layout.h"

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
    Engine::RectTransform* rect = GetGameObject().GetRectTransform();
    const auto* start = dynamic_cast<const Engine::RectTransform*>(&startPos);
    if (rect == nullptr || start == nullptr) {
        GetTransform().SetPosition(startPos.Position());
        return;
    }
    Engine::Ui::Layout::SetScreenPosition(*rect, Engine::Ui::Layout::ScreenPosition(*start));
    const glm::vec2 from = rect->AnchoredPosition();
    Engine::Handle<Engine::Ui::Text> text = _damageAmount;
    Engine::Tween::AnchorPos(*rect, {from.x, from.y + RiseDistance}, duration).OnComplete([text] {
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
