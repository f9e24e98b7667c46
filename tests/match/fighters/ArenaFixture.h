/*
 * Builds the scene the fighter tests share and gives them helpers to look inside it. The
 * constructor points the asset root at the repository's assets, lays a floor, spawns both fighters
 * and runs one frame, so a derived constructor already finds `player` and `bot` in place. Model
 * and Machine lead from a fighter to its animation objects, Below finds a part of it by name, and
 * RunUntil steps time until a condition holds.
 */
#pragma once

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "engine/animation/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/log/LogChannel.h"
#include "engine/physics/BoxCollider.h"
#include "match/fighters/BotBehaviour.h"
#include "match/fighters/CharacterAnimator.h"
#include "match/fighters/PlayerBehaviour.h"
#include "support/EngineFixture.h"

namespace MatchTests {

// The real fighter prefabs from the repository's assets/, face to face on a
// floor: the player at z 0.8 looking down -Z, the bot at the origin looking
// down +Z, both initialised and through their first frame.
class ArenaFixture : public TestSupport::EngineFixture {
protected:
    using PlayerBehaviour = Game::Scripts::Behaviours::PlayerBehaviour;
    using BotBehaviour = Game::Scripts::Behaviours::BotBehaviour;
    using CharacterBehaviour = Game::Scripts::Behaviours::CharacterBehaviour;
    using CharacterAnimator = Game::Scripts::Behaviours::CharacterAnimator;

    static constexpr double Fps = 60.0;

    ArenaFixture() {
        // Three steps up from this header's folder is the repository root. Set before the spawns,
        // which load prefabs by names relative to it.
        Engine::Assets::SetRoot(
            std::filesystem::path(__FILE__).parent_path() /
            ".." / ".." / ".." / "assets");
        Engine::GameObject& floor = scene().CreateGameObject("Floor");
        // Half the box's height of 1 below zero, so the top of the floor lies at y 0, where both
        // fighters are placed.
        floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<Engine::BoxCollider>().SetSize({20.0f, 1.0f, 20.0f});
        player = Spawn<PlayerBehaviour>("Prefabs/PlayerFighter", {0.0f, 0.0f, 0.8f}, 180.0f);
        bot = Spawn<BotBehaviour>("Prefabs/BotFighter", {0.0f, 0.0f, 0.0f}, 0.0f);
        RunFrames(1);
    }

    // Null, with a failed expectation that shows the log, when the prefab can't be instantiated.
    // Place and yaw are set before Init runs.
    template <class T>
    T* Spawn(const std::string& prefab, const glm::vec3& position, float yaw) {
        Engine::GameObject* object = Engine::Assets::Instantiate(prefab);
        EXPECT_NE(object, nullptr) << Problems();
        if (object == nullptr) {
            return nullptr;
        }
        object->GetTransform().SetPosition(position);
        object->GetTransform().SetLocalEulerAngles({0.0f, yaw, 0.0f});
        T* fighter = object->GetComponent<T>();
        EXPECT_NE(fighter, nullptr);
        fighter->Init();
        return fighter;
    }

    static CharacterAnimator& Model(const CharacterBehaviour& fighter) {
        return *fighter.GetCharacterAnimator();
    }
    static Engine::Animator& Machine(const CharacterBehaviour& fighter) {
        return *Model(fighter).GetAnimator();
    }

    // The object of that name under `root`, depth first.
    static Engine::GameObject* Below(const Engine::GameObject& root, const std::string& name) {
        if (root.Name() == name) {
            return const_cast<Engine::GameObject*>(&root);
        }
        for (Engine::Transform* child : root.GetTransform().Children()) {
            if (Engine::GameObject* found = Below(child->GetGameObject(), name)) {
                return found;
            }
        }
        return nullptr;
    }

    // Frames of 1/60 s until `done` holds, at most `seconds`; the seconds taken.
    double RunUntil(const std::function<bool()>& done, double seconds) {
        // The half rounds to the nearest frame: a product of 119.9999 gives 120 frames, not 119.
        const int frames = static_cast<int>(seconds * Fps + 0.5);
        for (int i = 0; i < frames; ++i) {
            // Asked before each step, so a condition that already holds returns 0 and runs no
            // time.
            if (done()) {
                return i / Fps;
            }
            RunFor(1.0 / Fps, Fps);
        }
        // Also the answer when time ran out, so callers check the outcome themselves.
        return seconds;
    }

    // Errors first, then warnings, one to a line; empty when neither was logged.
    std::string Problems() const {
        std::string all;
        for (auto channel : {Engine::LogChannel::Error, Engine::LogChannel::Warning}) {
            for (const auto& line : logs.Texts(channel)) {
                all += line + "\n";
            }
        }
        return all;
    }

    static bool Finite(const glm::vec3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }

    PlayerBehaviour* player = nullptr;
    BotBehaviour* bot = nullptr;
};

}  // namespace MatchTests
