#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

namespace Engine {
class Transform;
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Views::Elements {

// The floating "-30" that rises from a health number after a hit, fading
// out as it goes.
class DamageAmountAnimator : public Engine::Component {
public:
    static Engine::FieldList<DamageAmountAnimator> Fields();

    static constexpr float RiseDistance = 100.0f;

    // Shows "-damage" at startPos, opaque, and lets it rise and fade over
    // `duration` seconds.
    void DamageAmountMove(int damage, const Engine::Transform& startPos);

    // Seconds of the rise and the fade.
    float duration = 1.0f;

protected:
    void OnWake() override;
    void OnFirstFrame() override;

private:
    void Fade();

    Engine::Handle<Engine::Ui::Text> _damageAmount;
    // The text's own colour, which every number starts from.
    glm::vec4 _color{1.0f};
};

}  // namespace Game::Scripts::Views::Elements
