#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraShake.h"
#include "engine/camera/VirtualCamera.h"
#include "match/flow/GameFixture.h"

namespace MatchTests {
namespace {

using GameImpactTest = GameFixture;

// The player's first blow in the game itself: the main camera shakes off the
// live virtual camera's pose, which stays where the level put it, and comes
// back to it once the shake has died down; the fight goes on as ever.
TEST_F(GameImpactTest, TheFirstBlowShakesTheMainCameraOffTheLiveCameraAndBack) {
    WatchResults();
    StartGame();
    ASSERT_TRUE(
        RunUntil([this] { return Level() != nullptr && ActivePanel() == "InGamePanel"; }, 10.0));
    Engine::CameraShake* shake = Engine::CameraShake::Main();
    ASSERT_NE(shake, nullptr);
    Engine::Transform& camera = Engine::Camera::Main()->GetTransform();
    const int botHealth = Level()->Bot()->Health;

    ASSERT_TRUE(PlayerTurn().has_value());
    Engine::VirtualCamera* live = Engine::VirtualCamera::Live();
    ASSERT_NE(live, nullptr);
    const glm::vec3 livePosition = live->GetTransform().Position();
    ASSERT_TRUE(RunUntil([&] { return shake->Trauma() > 0.0f; }, 5.0));
    float largest = 0.0f;
    for (int frame = 0; frame < 20; ++frame) {
        RunFrames(1, Fps);
        largest = std::max(largest, glm::distance(camera.Position(), live->State().position));
    }
    EXPECT_GT(largest, 1e-3f);
    EXPECT_LT(largest, 0.1f + 1e-5f);
    EXPECT_EQ(live->GetTransform().Position(), livePosition);
    EXPECT_LT(Level()->Bot()->Health, botHealth);

    // Still again, and on the live camera's pose (whichever is live by then).
    auto* brain = camera.GetGameObject().GetComponent<Engine::CameraBrain>();
    ASSERT_NE(brain, nullptr);
    ASSERT_TRUE(RunUntil([&] { return shake->Trauma() == 0.0f && !brain->IsBlending(); }, 5.0));
    RunFrames(1, Fps);
    EXPECT_LT(glm::distance(camera.Position(), Engine::VirtualCamera::Live()->State().position),
              1e-4f);
    EXPECT_EQ(GameErrors(), "");
}

}  // namespace
}  // namespace MatchTests
