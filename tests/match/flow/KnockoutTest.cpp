#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Transform.h"
#include "engine/loop/Time.h"
#include "engine/physics/Rigidbody.h"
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
    EXPECT_EQ(beat->HoldCamera()->LookAt(), pelvis);
    RunFor(beat->SlowSeconds + 0.1, Fps);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f) << "the slow beat ends";

    ASSERT_TRUE(RunUntil([&] { return !results.empty(); }, 6.0)) << GameErrors();
    RunFrames(2, Fps);
    const auto* body = pelvis->GetGameObject().GetComponent<Engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_GT(glm::dot(body->Velocity(), along), 0.5f) << "the ragdoll is pushed along the blow";
    // Held: the camera looks at the falling hips.
    RunFor(1.0, Fps);
    const Engine::Transform& eye = Engine::Camera::Main()->GetTransform();
    const glm::vec3 toward = glm::normalize(pelvis->Position() - eye.Position());
    EXPECT_GT(glm::dot(eye.Rotation() * glm::vec3(0, 0, 1), toward), 0.99f);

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
