#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/core/Transform.h"
#include "engine/render/FrameCamera.h"
#include "match/fighters/BotBehaviour.h"
#include "match/fighters/PlayerBehaviour.h"
#include "match/flow/GameFixture.h"
#include "match/support/ColliderDistance.h"
#include "screens/models/GameContentTypes.h"

namespace MatchTests {
namespace {

using Game::Scripts::Models::GameContentTypes;

// How far the camera's eye keeps from any solid: a little more than its near
// plane, so nothing is cut open on screen.
constexpr float kClearance = 0.15f;

class CameraBlendTest : public GameFixture {
protected:
    // Checks the camera as it is now: outside every solid of the scene (the
    // arena's and the fighters' limbs, switched on or not), both heads on screen.
    void ExpectClearView(const Engine::Resolution& screen, const std::string& when) {
        const Engine::Camera& camera = *Engine::Camera::Main();
        const Engine::Transform& eye = camera.GetTransform();
        for (const Engine::Collider* collider : scene().FindObjectsOfType<Engine::Collider>()) {
            const float distance = DistanceTo(*collider, eye.Position());
            EXPECT_GT(distance, kClearance)
                << when << ": the camera is in " << collider->GetGameObject().Name();
        }
        const auto frame = Engine::Render::FrameCamera::From(
            {eye.Position(), eye.Rotation(), camera.FieldOfView()}, camera.NearClipPlane(),
            camera.FarClipPlane(),
            static_cast<float>(screen.width) / static_cast<float>(screen.height));
        for (Engine::Transform* fighter :
             {&Level()->Player()->GetTransform(), &Level()->Bot()->GetTransform()}) {
            const Engine::Transform* head = fighter->FindDescendant("Head");
            ASSERT_NE(head, nullptr);
            const glm::vec4 clip =
                frame.projection * frame.view * glm::vec4{head->Position(), 1.0f};
            const glm::vec2 ndc = glm::vec2{clip} / clip.w;
            EXPECT_GT(clip.w, 0.0f) << when << ": " << fighter->GetGameObject().Name();
            EXPECT_LT(std::max(std::abs(ndc.x), std::abs(ndc.y)), 0.95f)
                << when << ": " << fighter->GetGameObject().Name() << "'s head at " << ndc.x << ", "
                << ndc.y;
        }
    }
};

// Every level, upright and sideways: through each frame of the blends of one
// whole exchange (to the bot's turn and back) the camera keeps clear of props,
// posts and bodies and keeps both fighters' heads in the picture.
TEST_F(CameraBlendTest, EachBlendOfEachLevelKeepsClearAndBothHeadsInView) {
    for (const Engine::Resolution& screen :
         {Engine::Resolution{1080, 1920, true}, Engine::Resolution{1920, 1080, true}}) {
        SCOPED_TRACE(screen.width > screen.height ? "sideways" : "upright");
        platform->SetScreen(screen, 400.0f);
        Relaunch();
        UseGameData();
        platform->SetScreen(screen, 400.0f);
        ASSERT_NO_FATAL_FAILURE(StartInTheFirstLevel());
        const size_t levels = InGameController::Instance()->Levels().size();
        auto* brain = Engine::Camera::Main()->GetGameObject().GetComponent<Engine::CameraBrain>();
        for (size_t level = 1; level <= levels; ++level) {
            ASSERT_TRUE(RunUntil(
                [&] {
                    return Level() != nullptr && ActivePanel() == GameContentTypes::InGamePanel;
                },
                3.0));
            const std::string name = Level()->GetGameObject().Name();
            // Nobody falls in this exchange.
            Level()->Player()->Health = 1000;
            Level()->Bot()->Health = 1000;
            ASSERT_TRUE(PlayerTurn().has_value()) << name;
            int blendFrames = 0;
            bool backToThePlayer = false;
            for (int frame = 0; frame < 20 * Fps && !backToThePlayer; ++frame) {
                RunFrames(1, Fps);
                if (brain->IsBlending()) {
                    ++blendFrames;
                    ExpectClearView(screen, name + " frame " + std::to_string(frame));
                }
                backToThePlayer = blendFrames > 0 && !ShownMoveButtons().empty();
            }
            ASSERT_TRUE(backToThePlayer) << name << ": the turn never came back";
            EXPECT_GT(blendFrames, 0);
            if (testing::Test::HasFailure()) {
                return;  // one level's report is enough to read
            }
            Level()->Bot()->Health = 1;
            PlayerTurn();
            ASSERT_TRUE(LeaveGameOver("ClaimButton")) << name;
        }
    }
}

}  // namespace
}  // namespace MatchTests
