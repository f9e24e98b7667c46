/*
 * Loads a camera level from test data and checks that its cameras drive the main camera as stored.
 * The fixture sets the asset root before the test body runs, since LoadScene resolves the level
 * name against it. The test first checks the loaded settings, then runs a frame to see the player
 * camera's pose applied, and finally swaps to the opponent camera and waits out the blend.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <glm/geometric.hpp>

#include "engine/assets/Assets.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "support/EngineFixture.h"

namespace {

using Engine::Assets;

class CameraDataTest : public TestSupport::EngineFixture {
protected:
    CameraDataTest() {
        // Built from the compiled-in path of this source file, so the source tree's data folder
        // has to exist when the test runs.
        Assets::SetRoot(
            std::filesystem::path(__FILE__).parent_path() /
            "data");
    }
};

TEST_F(CameraDataTest, ALevelsVirtualCamerasDriveTheMainCameraOfTheScene) {
    ASSERT_TRUE(Assets::LoadScene("Levels/Cameras"));
    EXPECT_TRUE(logs.Texts(Engine::LogChannel::Error).empty());
    Engine::Camera* main = Engine::Camera::Main();
    ASSERT_NE(main, nullptr);
    EXPECT_FLOAT_EQ(main->NearClipPlane(), 0.1f);
    EXPECT_FLOAT_EQ(main->FarClipPlane(), 300.0f);
    auto* brain = main->GetGameObject().GetComponent<Engine::CameraBrain>();
    ASSERT_NE(brain, nullptr);
    EXPECT_EQ(brain->DefaultBlend().style, Engine::CameraBlendStyle::EaseInOut);
    EXPECT_FLOAT_EQ(brain->DefaultBlend().time, 0.8f);

    Engine::GameObject* playerCamera = scene().Find("PlayerCamera");
    ASSERT_NE(playerCamera, nullptr);
    auto* player = playerCamera->GetComponent<Engine::VirtualCamera>();
    EXPECT_EQ(Engine::VirtualCamera::Live(), player);
    RunFrames(1);
    EXPECT_EQ(main->GetTransform().Position(), glm::vec3(-2, 3, -5));
    EXPECT_NEAR(main->Yaw(), 20.0f, 1e-3f);
    EXPECT_FLOAT_EQ(main->FieldOfView(), 45.0f);

    // The opponent's camera sits behind the bot and looks at the player.
    Engine::Transform* level =
        &playerCamera->GetTransform().Parent()->GetGameObject().GetTransform();
    Engine::GameObject* opponentCamera = nullptr;
    for (Engine::Transform* child : level->Children()) {
        if (child->GetGameObject().Name() == "OpponentCamera") {
            opponentCamera = &child->GetGameObject();
        }
    }
    ASSERT_NE(opponentCamera, nullptr);
    playerCamera->SetActive(false);
    opponentCamera->SetActive(true);
    // The blend takes 0.8 s; the extra sixtieth covers the frame that notices the switch and only
    // starts the blend.
    RunFor(0.8 + 1.0 / 60.0);
    EXPECT_FALSE(brain->IsBlending());
    glm::vec3 at = main->GetTransform().Position();
    EXPECT_NEAR(glm::length(at - glm::vec3(2, 3, 11)), 0.0f, 1e-4f);
    // The direction from the camera to the world origin, so this expects the player, as look-at
    // target, to be there.
    glm::vec3 toPlayer = glm::normalize(-at);
    EXPECT_NEAR(glm::length(main->GetTransform().Forward() - toPlayer), 0.0f, 1e-4f);
}

}  // namespace
