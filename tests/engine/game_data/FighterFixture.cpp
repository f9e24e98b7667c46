/*
 * Spawns fighters from the real model, steps the engine frame by frame while noting their states,
 * and switches a fighter from animation to physics. It also gathers logged errors and warnings
 * into one string, which is empty when there were none, so a test can compare it with "".
 */
#include "FighterFixture.h"

#include "engine/animation/AnimationEventMethods.h"
#include "engine/assets/Assets.h"
#include "engine/core/Scene.h"
#include "engine/log/LogChannel.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace GameDataTest {

namespace {
// Registered during static initialisation, so the name is known before any test loads a clip whose
// events call OnHit.
const bool kOnHit = Engine::AnimationEventMethods::Register("OnHit", &HitWitness::OnHit);
}  // namespace

FighterFixture::FighterFixture() {
    EXPECT_TRUE(kOnHit);
}

Fighter FighterFixture::Spawn(const glm::vec3& position, float yaw) {
    Fighter fighter;
    fighter.object = Engine::Assets::Instantiate("Models/Fighter");
    if (fighter.object == nullptr) {
        return fighter;
    }
    fighter.object->GetTransform().SetPosition(position);
    fighter.object->GetTransform().SetLocalEulerAngles({0.0f, yaw, 0.0f});
    fighter.animator = fighter.object->GetComponent<Engine::Animator>();
    fighter.witness = &fighter.object->AddComponent<HitWitness>();
    return fighter;
}

void FighterFixture::Run(double seconds, std::vector<Fighter*> fighters) {
    // Adding a half rounds to the nearest frame, so a product such as 5.9999 still gives 6 frames
    // instead of 5.
    auto frames = static_cast<int>(seconds * kFps + 0.5);
    for (int i = 0; i < frames; ++i) {
        // One frame per call, so that even a state lasting a single frame is recorded.
        RunFor(1.0 / kFps, kFps);
        for (Fighter* fighter : fighters) {
            fighter->Record();
        }
    }
}

void FighterFixture::Floor() {
    Engine::GameObject& floor = scene().CreateGameObject("Floor");
    // The slab is 1 m high and centred here, which puts its top at y = 0.
    floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    floor.AddComponent<Engine::BoxCollider>().SetSize({20.0f, 1.0f, 20.0f});
}

void FighterFixture::ToggleRagdoll(Fighter& fighter) {
    // The animator goes first, as it would otherwise keep posing the bones that physics is about
    // to move.
    fighter.animator->SetEnabled(false);
    auto* standing = fighter.object->GetComponent<Engine::Collider>();
    for (Engine::Rigidbody* body :
         fighter.object->GetComponentsInChildren<Engine::Rigidbody>(true)) {
        body->SetIsKinematic(false);
    }
    for (Engine::Collider* collider :
         fighter.object->GetComponentsInChildren<Engine::Collider>(true)) {
        collider->SetEnabled(true);
        if (collider == standing) {
            continue;
        }
        Engine::Physics::IgnoreCollision(*collider, *standing);
        Engine::Transform* up = collider->GetTransform().Parent();
        // Neighbouring capsules overlap at the joints and would push each other apart. Parent and
        // grandparent are exempted; the standing collider was already dealt with above.
        for (int step = 0; step < 2 && up != nullptr; ++step, up = up->Parent()) {
            if (auto* above = up->GetGameObject().GetComponent<Engine::Collider>();
                above != nullptr && above != standing) {
                Engine::Physics::IgnoreCollision(*collider, *above);
            }
        }
    }
}

std::string FighterFixture::Problems() const {
    std::string all;
    for (auto channel : {Engine::LogChannel::Error, Engine::LogChannel::Warning}) {
        for (const auto& line : logs.Texts(channel)) {
            all += line + "\n";
        }
    }
    return all;
}

}  // namespace GameDataTest
