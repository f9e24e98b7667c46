/*
 * Holds a health value and its maximum, and redraws fill and number after each change. Bars join
 * one static event on waking; raising it shows them and enters them in a second one, which hides
 * them and lets them leave it again. Stop therefore reaches bars that were activated, not those
 * merely awake. Both events outlive a single bar, so destruction has to leave them.
 */
#include "screens/elements/HealthBar.h"

#include <fmt/format.h>

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "foundation/coroutine/CoroutineController.h"

namespace Game::Scripts::Views::Elements {

HealthBar::HealthProgressDelegate HealthBar::_activated;
Engine::Event<> HealthBar::_stopped;
float HealthBar::_progress = 0.0f;

// A friend of HealthBar, so that the reset registered below can reach its private statics.
struct HealthBarReset {
    static void Reset() {
        HealthBar::_activated.Clear();
        HealthBar::_stopped.Clear();
        HealthBar::_progress = 0.0f;
    }
};

namespace {
const bool kHealthBarReset = Engine::StaticState::RegisterReset([] { HealthBarReset::Reset(); });
}  // namespace

// Sets value and maximum alike, so the bar starts full. Call it before ApplyDamage: until then the
// bar stands at 0 of 100.
void HealthBar::InitializeHealth(int health) {
    _maxHealthValue = static_cast<float>(health);
    _healthValue = static_cast<float>(health);
    ShowHealth();
}

void HealthBar::ApplyDamage(int damage) {
    const float left = _healthValue - static_cast<float>(damage);
    // Health stops at zero: 50 damage to 30 health gives -20, stored as 0, while the floating
    // number still reads 50.
    _healthValue = left <= 0.0f ? 0.0f : left;
    if (_damageAmountAnimator && _healthAmount) {
        _damageAmountAnimator->DamageAmountMove(damage, _healthAmount->GetTransform());
    }
    ShowHealth();
}

void HealthBar::ShowHealth() {
    if (_healthAmount) {
        _healthAmount->SetText(fmt::format("{:.0f}", _healthValue));
    }
    if (_fillImage) {
        // 0 of 0 health reads as not a number, which the image shows as empty.
        _fillImage->SetFillAmount(_healthValue / _maxHealthValue);
    }
}

void HealthBar::Activate() {
    // Waits until a bar has subscribed, so a call made before the first bar wakes still takes
    // effect.
    BrixelCoroutine::CoroutineController::DoAfterCondition([] { return !_activated.Empty(); },
                                                           [] { _activated.Invoke(); });
}

void HealthBar::Stop() {
    if (!_stopped.Empty()) {
        _stopped.Invoke();
    }
}

void HealthBar::OnWake() {
    _activated.Add({this, &HealthBar::OnActivated});
}

void HealthBar::OnDestroy() {
    _activated.Remove({this, &HealthBar::OnActivated});
    _stopped.Remove({this, &HealthBar::OnStopped});
}

void HealthBar::OnActivated() {
    _stopped.Add({this, &HealthBar::OnStopped});
    _progress = 0.0f;
    _isActivated = true;
    if (_content) {
        _content->GetGameObject().SetActive(true);
    }
}

void HealthBar::OnStopped() {
    // Leaving here pairs with the Add in OnActivated, so the next activation subscribes afresh.
    _stopped.Remove({this, &HealthBar::OnStopped});
    _isActivated = false;
    if (_content) {
        _content->GetGameObject().SetActive(false);
    }
}

Engine::FieldList<HealthBar> HealthBar::Fields() {
    return Engine::FieldList<HealthBar>()
        .Add("_content", &HealthBar::_content)
        .Add("_fillImage", &HealthBar::_fillImage)
        .Add("_healthAmount", &HealthBar::_healthAmount)
        .Add("_damageAmountAnimator", &HealthBar::_damageAmountAnimator);
}

namespace {
const bool kHealthBarRegistered = Engine::ComponentRegistry::Register<HealthBar>("HealthBar");
}  // namespace

}  // namespace Game::Scripts::Views::Elements
