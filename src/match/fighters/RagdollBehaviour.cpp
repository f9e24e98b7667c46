/*
 * Gathers the bodies and colliders under an animator once, at construction, and flips them
 * together between animation and physics. ToggleRagdoll is the one switch; Push needs dynamic
 * bodies, so it belongs after ToggleRagdoll(true). Parts are held by handles that are tested
 * before use, so emptied ones are skipped.
 */
#include "match/fighters/RagdollBehaviour.h"

#include <functional>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace Game::Scripts::Behaviours {

namespace {

// How many steps up a limb's chain its collider ignores.
constexpr int IgnoredSteps = 2;

}  // namespace

RagdollBehaviour::RagdollBehaviour(Engine::Animator& animator) : _animator(&animator) {
    // A std::function lets the lambda call itself. The walk is depth first, and an inactive object
    // cuts off its whole branch.
    std::function<void(const Engine::GameObject&)> collect = [&](const Engine::GameObject& object) {
        if (!object.ActiveInHierarchy()) {
            return;
        }
        for (Engine::Rigidbody* body : object.GetComponents<Engine::Rigidbody>()) {
            _ragdollBodies.emplace_back(body);
        }
        for (Engine::Collider* collider : object.GetComponents<Engine::Collider>()) {
            _ragdollColliders.emplace_back(collider);
        }
        for (Engine::Transform* child : object.GetTransform().Children()) {
            collect(child->GetGameObject());
        }
    };
    collect(animator.GetGameObject());
    // The flag is already false, but this call is what makes the bodies kinematic and switches the
    // colliders off.
    ToggleRagdoll(false);
}

void RagdollBehaviour::ToggleRagdoll(bool state) {
    _isRagdoll = state;
    if (_animator) {
        _animator->SetEnabled(!state);
    }
    for (const auto& body : _ragdollBodies) {
        if (body) {
            body->SetIsKinematic(!state);
        }
    }
    for (const auto& collider : _ragdollColliders) {
        if (collider) {
            collider->SetEnabled(state);
        }
    }
    if (state) {
        IgnoreOwnContacts();
    }
}

void RagdollBehaviour::Push(const glm::vec3& velocity) {
    for (const auto& body : _ragdollBodies) {
        if (body) {
            // Added to the body's own velocity, so the parts keep their motion relative to each
            // other.
            body->SetVelocity(body->Velocity() + velocity);
        }
    }
}

void RagdollBehaviour::AddExplosionForce(float explosionForce, const glm::vec3& position,
                                         float radius) {
    for (const auto& body : _ragdollBodies) {
        if (body) {
            body->AddExplosionForce(explosionForce, position, radius);
        }
    }
}

void RagdollBehaviour::IgnoreOwnContacts() {
    if (!_animator) {
        return;
    }
    // This collider was gathered along with the limbs' when its object was active, hence the test
    // against `limb` below.
    Engine::Collider* standing = _animator->GetGameObject().GetComponent<Engine::Collider>();
    for (const auto& handle : _ragdollColliders) {
        Engine::Collider* limb = handle.Get();
        if (limb == nullptr || limb->AttachedRigidbody() == nullptr) {
            continue;
        }
        if (standing != nullptr && standing != limb) {
            Engine::Physics::IgnoreCollision(*limb, *standing);
        }
        Engine::Transform* up = limb->GetTransform().Parent();
        // Steps count transforms, not colliders, so a bone without a collider still uses one up.
        // For a hand under forearm, upper arm and chest, the first two are ignored and the chest
        // still collides.
        for (int step = 0; step < IgnoredSteps && up != nullptr; ++step, up = up->Parent()) {
            auto* above = up->GetGameObject().GetComponent<Engine::Collider>();
            if (above != nullptr && above != standing) {
                Engine::Physics::IgnoreCollision(*limb, *above);
            }
        }
    }
}

}  // namespace Game::Scripts::Behaviours
