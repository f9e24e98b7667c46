#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

namespace Engine {
class Transform;
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Views::Elements {

// The floating "-30" that rises from a health number after a hit.
class DamageAmountAnimator : public Engine::Component {
public:
    static Engine::FieldList<DamageAmountAnimator> Fields();

    static constexpr float RiseDistance = 100.0f;

    // Shows "-damage" at startPos and lets it rise over `duration` seconds.
    void DamageAmountMove(int damage, const Engine::Transform& startPos);

    // Seconds of the rise.
    float duration = 1.0f;

protected:
    void OnFirstFrame() override;

private:
    Engine::Handle<Engine::Ui::Text> _damageAmount;
};

}  // namespace Game::Scripts::Views::Elements
