/*
 * Passes each call on to the current physics world and keeps no state of its own.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

glm::vec3 Physics::Gravity() {
    return PhysicsWorld::Current()->Gravity();
}

void Physics::SetGravity(const glm::vec3& gravity) {
    PhysicsWorld::Current()->SetGravity(gravity);
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    std::shared_ptr<PhysicsWorld> world = PhysicsWorld::Current();
    // Each collider then tells the world when it is deleted.
    for (Collider* collider : {&a, &b}) {
        // A collider that was never enabled has no world yet, and its destructor calls
        // ForgetCollider only when one is stored. A world already stored is kept.
        if (!collider->_world) {
            collider->_world = world;
        }
    }
    world->IgnoreCollision(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
    return PhysicsWorld::Current()->IsIgnored(a, b);
}

}  // namespace Engine
