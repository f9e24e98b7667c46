#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "TestReceivers.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace AnimationTest {

// An asset root of files each test writes, and a small model: "Model" with the
// bones Root > Arm > Hand, a HitReceiver and an Animator.
class AnimationFixture : public TestSupport::EngineFixture {
protected:
    AnimationFixture() {
        std::filesystem::create_directories(Root());
        Engine::Assets::SetRoot(Root());
    }

    std::filesystem::path Root() const { return assetDir.Path() / "root"; }

    void Write(const std::string& resourcePath, const std::string& text) const {
        std::filesystem::path file = Root() / (resourcePath + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    Engine::GameObject& MakeModel() {
        Engine::GameObject& model = scene().CreateGameObject("Model");
        Engine::GameObject& root = scene().CreateGameObject("Root", &model.GetTransform());
        root.GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
        Engine::GameObject& arm = scene().CreateGameObject("Arm", &root.GetTransform());
        scene().CreateGameObject("Hand", &arm.GetTransform());
        receiver = &model.AddComponent<HitReceiver>();
        animator = &model.AddComponent<Engine::Animator>();
        return model;
    }

    // Writes the state machine, loads it and gives it to a new model's animator.
    void Play(const std::string& controllerJson) {
        Write("Anim/Machine", controllerJson);
        MakeModel();
        auto controller = Engine::AnimatorController::Load("Anim/Machine");
        ASSERT_NE(controller, nullptr) << Errors();
        ASSERT_TRUE(animator->SetController(controller)) << Errors();
    }

    // Removes the model and clears the journal, for the next case of a table.
    void Restart() {
        if (animator != nullptr) {
            scene().Destroy(animator->GetGameObject());
            scene().FlushDestroys();
            animator = nullptr;
            receiver = nullptr;
        }
        Journal().clear();
    }

    Engine::Transform& Bone(const char* name) { return scene().Find(name)->GetTransform(); }

    // Steps the animator by `seconds` in `frames` equal steps.
    void Step(double seconds, int frames = 1) const {
        for (int i = 0; i < frames; ++i) {
            animator->Evaluate(static_cast<float>(seconds / frames));
        }
    }

    std::string Errors() const {
        std::string all;
        for (const auto& line : logs.Texts(Engine::LogChannel::Error)) {
            all += line + "\n";
        }
        return all;
    }

    TestSupport::TempDir assetDir;
    HitReceiver* receiver = nullptr;
    Engine::Animator* animator = nullptr;
};

// A clip of `duration` seconds whose Arm track turns about Y from 0 to `degrees`
// (linear), with the given events ("[...]" JSON).
inline std::string ArmClip(double duration, bool loop, double degrees,
                           const std::string& events = "[]") {
    return "{\"duration\": " + std::to_string(duration) +
           ", \"loop\": " + (loop ? "true" : "false") +
           ", \"tracks\": [{\"bone\": \"Arm\", \"keys\": [{\"time\": 0, \"value\": [0, 0, 0]}, "
           "{\"time\": " +
           std::to_string(duration) + ", \"value\": [0, " + std::to_string(degrees) +
           ", 0]}]}], \"events\": " + events + "}";
}

// The Y angle in degrees of a rotation about Y.
inline float Yaw(const glm::quat& rotation) {
    glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::degrees(std::atan2(forward.x, forward.z));
}

}  // namespace AnimationTest

namespace AnimationTest {

// A state machine on the model's skeleton (root "Root").
inline std::string Machine(const std::string& defaultState, const std::string& states,
                           const std::string& parameters = "[]",
                           const std::string& anyState = "[]") {
    return R"({"skeleton": {"root": "Root", "bones": ["Root", "Arm", "Hand"]}, "parameters": )" +
           parameters + R"(, "defaultState": ")" + defaultState + R"(", "states": )" + states +
           R"(, "anyState": {"transitions": )" + anyState + "}}";
}

}  // namespace AnimationTest
