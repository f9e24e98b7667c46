#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/events/Event.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/elements/DamageAmountAnimator.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Views::Elements {

// A fighter's health: a filled image for the share left, the number, and the
// floating damage of each hit. All bars can be shown and hidden together
// through the static Activate and Stop.
class HealthBar : public Engine::Component {
public:
    static Engine::FieldList<HealthBar> Fields();

    using HealthProgressDelegate = Engine::Event<>;

    void InitializeHealth(int health);
    void ApplyDamage(int damage);

    // Once at least one bar exists, shows every bar.
    static void Activate();
    // Hides every shown bar.
    static void Stop();

    bool IsActivated() const { return _isActivated; }

protected:
    void OnWake() override;
    void OnDestroy() override;

private:
    friend struct HealthBarReset;

    void OnActivated();
    void OnStopped();
    void ShowHealth();

    static HealthProgressDelegate _activated;
    static Engine::Event<> _stopped;
    static float _progress;

    Engine::Handle<Engine::Transform> _content;
    Engine::Handle<Engine::Ui::Image> _fillImage;
    Engine::Handle<Engine::Ui::Text> _healthAmount;
    Engine::Handle<DamageAmountAnimator> _damageAmountAnimator;
    float _maxHealthValue = 100.0f;
    float _healthValue = 0.0f;
    bool _isActivated = false;
};

}  // namespace Game::Scripts::Views::Elements
