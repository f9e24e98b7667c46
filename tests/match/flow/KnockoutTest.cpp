#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Transform.h"
#include "engine/loop/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/FrameCamera.h"
#include "match/fighters/BotBehaviour.h"
#include "match/fighters/CharacterAnimator.h"
#include "match/fighters/PlayerBehaviour.h"
#include "match/flow/GameFixture.h"
#include "match/flow/KnockoutBeat.h"
#include "screens/models/GameContentTypes.h"

namespace MatchTests {
namespace {

using Game::Scripts::Behaviours::CharacterAnimator;
using Game::Scripts::Behaviours::KnockoutBeat;
using Game::Scripts::Models::GameContentTypes;

class KnockoutTest : public GameFixture {};

// The finishing blow: the game slows for a moment, the camera turns to hold the
// bot's falling body, the ragdoll carries on along the blow, and the next level
// starts on its own camera at once.
TEST_F(KnockoutTest, TheFinishingBlowSlowsTheGameHoldsTheFallAndPushesTheBodyOn) {
    ASSERT_NO_FATAL_FAILURE(StartInTheFirstLevel());
    ASSERT_TRUE(RunUntil([&] { return ActivePanel() == GameContentTypes::InGamePanel; }, 2.0));
    Engine::Transform& bot = Level()->Bot()->GetTransform();
    Engine::Transform* pelvis = bot.FindDescendant("Pelvis");
    ASSERT_NE(pelvis, nullptr);
    glm::vec3 along = bot.Position() - Level()->Player()->GetTransform().Position();
    along.y = 0.0f;
    along = glm::normalize(along);
    auto* beat = scene().FindObjectOfType<KnockoutBeat>();
    ASSERT_NE(beat, nullptr);

    float scaleAtKnockout = 1.0f;
    CharacterAnimator* victim = nullptr;
    CharacterAnimator::KnockedOut.Add([&](CharacterAnimator& knocked) {
        victim = &knocked;
        scaleAtKnockout = Engine::Time::TimeScale();
    });
    Level()->Bot()->Health = 1;
    PlayerTurn();
    ASSERT_TRUE(RunUntil([&] { return victim != nullptr; }, 5.0)) << GameErrors();
    EXPECT_EQ(victim->GetTransform().FindDescendant("Pelvis"), pelvis) << "the bot is knocked out";
    EXPECT_FLOAT_EQ(scaleAtKnockout, beat->SlowTimeScale);
    RunFrames(1, Fps);
    EXPECT_EQ(Engine::VirtualCamera::Live(), beat->HoldCamera());
    RunFor(beat->SlowSeconds + 0.1, Fps);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f) << "the slow beat ends";

    ASSERT_TRUE(RunUntil([&] { return !results.empty(); }, 6.0)) << GameErrors();
    RunFrames(2, Fps);
    const auto* body = pelvis->GetGameObject().GetComponent<Engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_GT(glm::dot(body->Velocity(), along), 0.5f) << "the ragdoll is pushed along the blow";
    // Held: the body on the mat stays well inside the frame on a phone held
    // either way, and the camera looks down little more than in play (the
    // level's cameras look about 7 degrees down).
    RunFor(1.0, Fps);
    const Engine::Transform& eye = Engine::Camera::Main()->GetTransform();
    const glm::vec3 forward = eye.Rotation() * glm::vec3(0, 0, 1);
    EXPECT_GT(forward.y, -std::sin(glm::radians(10.0f))) << "not tipped over toward the floor";
    for (const float aspect : {9.0f / 16.0f, 16.0f / 9.0f}) {
        SCOPED_TRACE(aspect);
        const Engine::CameraPose pose{eye.Position(), eye.Rotation(),
                                      beat->HoldCamera()->FieldOfViewFor(aspect)};
        const auto frame = Engine::Render::FrameCamera::From(pose, 0.3f, 100.0f, aspect);
        for (const char* bone : {"Pelvis", "Head", "LeftFoot", "RightFoot"}) {
            const Engine::Transform* part = bot.FindDescendant(bone);
            ASSERT_NE(part, nullptr) << bone;
            const glm::vec4 clip =
                frame.projection * frame.view * glm::vec4{part->Position(), 1.0f};
            const glm::vec2 ndc = glm::vec2{clip} / clip.w;
            EXPECT_LT(glm::abs(ndc.x), 0.8f) << bone;
            EXPECT_LT(glm::abs(ndc.y), 0.8f) << bone;
        }
    }

    ASSERT_TRUE(LeaveGameOver("ClaimButton"));
    RunFrames(2, Fps);
    const auto* brain = Engine::Camera::Main()->GetGameObject().GetComponent<Engine::CameraBrain>();
    EXPECT_NE(Engine::VirtualCamera::Live(), beat->HoldCamera());
    EXPECT_FALSE(beat->HoldCamera()->GetGameObject().ActiveSelf());
    EXPECT_FALSE(brain->IsBlending()) << "the next level starts on its camera, not a pan";
    EXPECT_EQ(GameErrors(), "");
}

}  // namespace
}  // namespace MatchTests
