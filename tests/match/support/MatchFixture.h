#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/LogChannel.h"
#include "engine/ui/UiInput.h"
#include "match/controllers/InputController.h"
#include "support/EngineFixture.h"

namespace MatchTests {

// A 1080 x 1920 phone screen at 400 dots per inch and the match's scene data
// (data/): the touch catcher, a main camera and the tutorials, with gauges to add.
class MatchFixture : public TestSupport::EngineFixture {
protected:
    static constexpr float Dpi = 400.0f;

    MatchFixture() { UseMatchData(); }

    // The screen and the asset root, again after a relaunch.
    void UseMatchData() {
        platform->SetScreen({1080, 1920, true}, Dpi);
        Engine::Assets::SetRoot(
            std::filesystem::path(__FILE__).parent_path() /
            ".." / "data");
    }

    // Loads the scene and runs its first frame.
    void LoadMatchScene() {
        ASSERT_TRUE(Engine::Assets::LoadScene("Scenes/Match"))
            << testing::PrintToString(logs.Texts(Engine::LogChannel::Error));
        RunFrames(1);
    }

    Engine::GameObject& Object(const std::string& name) {
        Engine::GameObject* object = scene().Find(name);
        EXPECT_NE(object, nullptr) << name;
        return *object;
    }
    bool Shown(const std::string& name) {
        Engine::GameObject* object = scene().Find(name);
        return object != nullptr && object->ActiveInHierarchy();
    }

    Game::Scripts::Controllers::InputController& Input() {
        return *Game::Scripts::Controllers::InputController::Instance();
    }

    // A finger on the screen, in pixels, origin bottom left.
    Engine::Ui::UiInput& Ui() { return runtime->Ui(); }
    void Down(glm::vec2 at, int finger = 0) { Ui().PointerDown(finger, at); }
    void Move(glm::vec2 to, int finger = 0) { Ui().PointerMove(finger, to); }
    void Up(glm::vec2 at, int finger = 0) { Ui().PointerUp(finger, at); }
    void TapAt(glm::vec2 at, int finger = 0) {
        Down(at, finger);
        Up(at, finger);
    }

    static constexpr glm::vec2 Centre{540.0f, 960.0f};
};

}  // namespace MatchTests
