#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace Game::Scripts::Behaviours {

class CharacterAnimator;

// Hears a fighter's body meet the mat: when a fighter's pelvis, animated or
// falling as a ragdoll, comes down near the floor, one thud; it must rise again
// before it can thud again.
class BodyFallWatch : public Engine::Component {
public:
    // Pelvis heights above where the fighter stands, in metres (it stands at about 1).
    static constexpr float DownHeight = 0.38f;
    static constexpr float UpHeight = 0.65f;
    static constexpr const char* PelvisName = "Pelvis";

protected:
    void OnUpdate() override;

private:
    struct Body {
        Engine::Handle<CharacterAnimator> fighter;
        Engine::Handle<Engine::Transform> pelvis;
        float floor;
        bool down;
    };

    void Track(CharacterAnimator& fighter);

    std::vector<Body> _bodies;
};

}  // namespace Game::Scripts::Behaviours
