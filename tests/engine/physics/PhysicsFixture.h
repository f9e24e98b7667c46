#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <glm/vec3.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/EngineFixture.h"

namespace PhysicsTest {

inline bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A running engine whose frames are one fixed step (1/50 s) each, over the
// fixtures in data/.
class PhysicsFixture : public TestSupport::EngineFixture {
protected:
    static constexpr double kStepsPerSecond = 50.0;

    PhysicsFixture() { UseData(); }

    // A relaunch forgets the asset root with the rest of the static state.
    void Relaunch() {
        EngineFixture::Relaunch();
        UseData();
    }

    void Steps(int count) { RunFor(count / kStepsPerSecond, kStepsPerSecond); }
    void Seconds(double seconds) { RunFor(seconds, kStepsPerSecond); }

    // A static 20 x 1 x 20 m slab whose top is at y = 0.
    Engine::GameObject& Floor() {
        Engine::GameObject& floor = scene().CreateGameObject("Floor");
        floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<Engine::BoxCollider>().SetSize({20.0f, 1.0f, 20.0f});
        return floor;
    }

    // A dynamic 1 m box of 1 kg.
    Engine::Rigidbody& Box(const std::string& name, const glm::vec3& position) {
        Engine::GameObject& object = scene().CreateGameObject(name);
        object.GetTransform().SetPosition(position);
        object.AddComponent<Engine::BoxCollider>();
        return object.AddComponent<Engine::Rigidbody>();
    }

    Engine::Rigidbody& Ball(const std::string& name, const glm::vec3& position,
                            float radius = 0.25f) {
        Engine::GameObject& object = scene().CreateGameObject(name);
        object.GetTransform().SetPosition(position);
        object.AddComponent<Engine::SphereCollider>().SetRadius(radius);
        return object.AddComponent<Engine::Rigidbody>();
    }

    static void UseData() {
        Engine::Assets::SetRoot(
            std::filesystem::path(__FILE__).parent_path() /
            "data");
    }

    void ExpectNoErrors() const { EXPECT_TRUE(logs.Texts(Engine::LogChannel::Error).empty()); }
};

}  // namespace PhysicsTest
