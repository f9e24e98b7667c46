#pragma once

#include <cmath>
#include <string>

#include <glm/trigonometric.hpp>

#include "engine/assets/Assets.h"
#include "engine/text3d/TextMesh.h"
#include "match/behaviours/PowerBarBehaviour.h"
#include "match/support/MatchFixture.h"

namespace MatchTests {

// The match scene with a gauge from data/Gauges: damage 10 to 30, a swing of
// 60 degrees each side at 150 degrees a second, area marks at 10, 20 and 30
// degrees and four colours.
class GaugeFixture : public MatchFixture {
protected:
    static constexpr glm::vec4 Green{0x30 / 255.0f, 0xC0 / 255.0f, 0x30 / 255.0f, 1.0f};
    static constexpr glm::vec4 Yellow{0xE0 / 255.0f, 0xE0 / 255.0f, 0x30 / 255.0f, 1.0f};
    static constexpr glm::vec4 Orange{0xF0 / 255.0f, 0x80 / 255.0f, 0x20 / 255.0f, 1.0f};
    static constexpr glm::vec4 Red{0xE0 / 255.0f, 0x30 / 255.0f, 0x30 / 255.0f, 1.0f};

    // Loads the scene, adds the gauge and runs the frame it starts on. Call it
    // through ASSERT_NO_FATAL_FAILURE.
    void AddGauge(const std::string& path = "Gauges/PowerBar") {
        ASSERT_NO_FATAL_FAILURE(LoadMatchScene());
        Input().Toggle(true);
        Engine::GameObject* object = Engine::Assets::Instantiate(path);
        ASSERT_NE(object, nullptr) << path;
        gauge = object->GetComponent<Game::Scripts::Behaviours::PowerBarBehaviour>();
        ASSERT_NE(gauge, nullptr);
        RunFrames(1);
    }

    // Parts of the gauge, found whether it shows or not.
    Engine::Transform& Part(const std::string& name) {
        Engine::Transform& dial = *gauge->GetTransform().GetChild(0);
        for (Engine::Transform* child : dial.Children()) {
            if (child->GetGameObject().Name() == name) {
                return *child;
            }
        }
        ADD_FAILURE() << "no part " << name;
        return dial;
    }
    Engine::Transform& Arrow() { return Part("Arrow"); }
    Engine::TextMesh& Label() {
        return *Part("Value").GetGameObject().GetComponent<Engine::TextMesh>();
    }

    // Puts the arrow `degrees` from the centre line; positive to the left as
    // the camera sees it.
    void PlaceArrow(float degrees) {
        const float r = glm::radians(degrees);
        Arrow().SetLocalPosition({std::sin(r), std::cos(r), 0.0f});
    }
    // The arrow's signed angle from the centre line, as PlaceArrow takes it.
    float ArrowAngle() {
        const glm::vec3 local = Arrow().LocalPosition();
        return glm::degrees(std::atan2(local.x, local.y));
    }

    Game::Scripts::Behaviours::PowerBarBehaviour* gauge = nullptr;
};

}  // namespace MatchTests
