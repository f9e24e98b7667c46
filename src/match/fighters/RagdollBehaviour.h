#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"

namespace Engine {
class Animator;
class Collider;
class Rigidbody;
}  // namespace Engine

namespace Game::Scripts::Behaviours {

// Turns a fighter's model between animation and physics: animated, every limb
// body follows its bone and no collider takes part; as a ragdoll, the
// animator stops, every body falls under physics and every collider is on.
// A limb never touches the model's own standing collider nor the bones one
// and two steps up its chain: those sit within a centimetre of each other and
// would push the body apart on the first step.
class RagdollBehaviour {
public:
    // Takes every body and collider under the animator's object (that object
    // included, inactive objects left out), then starts animated.
    explicit RagdollBehaviour(Engine::Animator& animator);

    void ToggleRagdoll(bool state);
    // Adds `velocity` to every body (once they are dynamic).
    void Push(const glm::vec3& velocity);
    // An instant impulse on every body, away from `position`, no upward modifier.
    void AddExplosionForce(float explosionForce, const glm::vec3& position, float radius);

    bool IsRagdoll() const { return _isRagdoll; }

private:
    void IgnoreOwnContacts();

    std::vector<Engine::Handle<Engine::Rigidbody>> _ragdollBodies;
    std::vector<Engine::Handle<Engine::Collider>> _ragdollColliders;
    Engine::Handle<Engine::Animator> _animator;
    bool _isRagdoll = false;
};

}  // namespace Game::Scripts::Behaviours
