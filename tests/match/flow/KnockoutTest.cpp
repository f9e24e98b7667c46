#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/loop/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/FrameCamera.h"
#include "match/fighters/BotBehaviour.h"
#include "match/fighters/CharacterAnimator.h"
#include "match/fighters/PlayerBehaviour.h"
#include "match/flow/GameFixture.h"
#include "match/flow/KnockoutBeat.h"
#include "match/support/ColliderDistance.h"
#include "screens/models/GameContentTypes.h"

namespace MatchTests {
namespace {

using Game::Scripts::Behaviours::CharacterAnimator;
using Game::Scripts::Behaviours::KnockoutBeat;
using Game::Scripts::Models::GameContentTypes;

class KnockoutTest : public GameFixture {
protected:
    // The drawn parts stand a few centimetres beyond their solids (the gloves,
    // the chest's rounded box): a line of sight keeps this far from the solids.
    static constexpr float kPartMargin = 0.1f;
    // The most the camera may move and turn in one frame of the beat.
    static constexpr float kFrameStep = 0.5f;
    static constexpr float kFrameTurnDegrees = 6.0f;

    // The first solid of `body` that the straight line from `from` to `to`
    // runs through, or passes within the parts' margin of, or none.
    static const Engine::Collider* Blocking(const Engine::Transform& body, const glm::vec3& from,
                                            const glm::vec3& to) {
        constexpr int kSteps = 400;
        for (const Engine::Collider* collider :
             body.GetGameObject().GetComponentsInChildren<Engine::Collider>(true)) {
            for (int step = 0; step <= kSteps; ++step) {
                const float t = static_cast<float>(step) / kSteps;
                if (DistanceTo(*collider, from + (to - from) * t) < kPartMargin) {
                    return collider;
                }
            }
        }
        return nullptr;
    }

    // Both fighters' heads in the picture that the main camera shows now.
    void ExpectBothHeadsInView(const KnockoutBeat& beat, float aspect, const std::string& when) {
        const Engine::Transform& eye = Engine::Camera::Main()->GetTransform();
        const Engine::CameraPose pose{eye.Position(), eye.Rotation(),
                                      beat.HoldCamera()->FieldOfViewFor(aspect)};
        const auto view = Engine::Render::FrameCamera::From(pose, 0.3f, 100.0f, aspect);
        for (const Engine::Transform* fighter :
             {&Level()->Player()->GetTransform(), &Level()->Bot()->GetTransform()}) {
            const Engine::Transform* head = fighter->FindDescendant("Head");
            ASSERT_NE(head, nullptr);
            const glm::vec4 clip = view.projection * view.view * glm::vec4{head->Position(), 1.0f};
            const glm::vec2 ndc = glm::vec2{clip} / clip.w;
            EXPECT_GT(clip.w, 0.0f) << when << ": " << fighter->GetGameObject().Name();
            EXPECT_LT(std::max(std::abs(ndc.x), std::abs(ndc.y)), 0.9f)
                << when << ": " << fighter->GetGameObject().Name() << "'s head at " << ndc.x << ", "
                << ndc.y;
        }
    }
};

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

// Every level, upright and sideways: through the beat the camera keeps clear of
// every solid, and once it holds the fall, the fallen fighter's head and hips
// are seen past the winner, not through the winner's body, with both in view.
TEST_F(KnockoutTest, TheHeldFallIsSeenClearOfTheWinnerInEachLevel) {
    for (const Engine::Resolution& screen :
         {Engine::Resolution{1080, 1920, true}, Engine::Resolution{1920, 1080, true}}) {
        SCOPED_TRACE(screen.width > screen.height ? "sideways" : "upright");
        const float aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
        platform->SetScreen(screen, 400.0f);
        Relaunch();
        UseGameData();
        platform->SetScreen(screen, 400.0f);
        ASSERT_NO_FATAL_FAILURE(StartInTheFirstLevel());
        const size_t levels = InGameController::Instance()->Levels().size();
        for (size_t level = 1; level <= levels; ++level) {
            ASSERT_TRUE(RunUntil(
                [&] {
                    return Level() != nullptr && ActivePanel() == GameContentTypes::InGamePanel;
                },
                3.0));
            const std::string name = Level()->GetGameObject().Name();
            SCOPED_TRACE(name);
            Engine::Transform& winner = Level()->Player()->GetTransform();
            Engine::Transform& loser = Level()->Bot()->GetTransform();
            bool knocked = false;
            const auto watch =
                CharacterAnimator::KnockedOut.Add([&](CharacterAnimator&) { knocked = true; });
            Level()->Bot()->Health = 1;
            PlayerTurn();
            ASSERT_TRUE(RunUntil([&] { return knocked; }, 5.0)) << GameErrors();
            const auto* beat = scene().FindObjectOfType<KnockoutBeat>();
            ASSERT_NE(beat, nullptr);
            const Engine::Transform& eye = Engine::Camera::Main()->GetTransform();
            const auto forward = [&] { return eye.Rotation() * glm::vec3(0, 0, 1); };
            glm::vec3 lastPosition = eye.Position();
            glm::vec3 lastForward = forward();
            for (int frame = 0; results.empty() && frame < 8 * Fps; ++frame) {
                RunFrames(1, Fps);
                // A swing, not a jump: small steps from one frame to the next.
                EXPECT_LT(glm::distance(eye.Position(), lastPosition), kFrameStep)
                    << "frame " << frame;
                EXPECT_GT(glm::dot(forward(), lastForward),
                          std::cos(glm::radians(kFrameTurnDegrees)))
                    << "frame " << frame;
                lastPosition = eye.Position();
                lastForward = forward();
                ExpectBothHeadsInView(*beat, aspect, "frame " + std::to_string(frame));
                for (const Engine::Collider* collider :
                     scene().FindObjectsOfType<Engine::Collider>()) {
                    EXPECT_GT(DistanceTo(*collider, eye.Position()), 0.15f)
                        << "frame " << frame << ": the camera is in "
                        << collider->GetGameObject().Name();
                }
            }
            ASSERT_FALSE(results.empty()) << GameErrors();
            RunFor(1.0, Fps);
            ExpectBothHeadsInView(*beat, aspect, "a second into the result");

            for (const char* bone : {"Head", "Pelvis"}) {
                const Engine::Transform* part = loser.FindDescendant(bone);
                ASSERT_NE(part, nullptr) << bone;
                const Engine::Collider* hit = Blocking(winner, eye.Position(), part->Position());
                EXPECT_TRUE(hit == nullptr)
                    << "the fallen " << bone << " is seen through the winner's "
                    << (hit != nullptr ? hit->GetGameObject().Name() : "");
            }
            // The body slides on across the mat while the result is up.
            RunFor(2.0, Fps);
            ExpectBothHeadsInView(*beat, aspect, "three seconds into the result");
            CharacterAnimator::KnockedOut.Remove(watch);
            if (testing::Test::HasFailure()) {
                return;  // one level's report is enough to read
            }
            ASSERT_TRUE(LeaveGameOver("ClaimButton"));
        }
    }
}

}  // namespace
}  // namespace MatchTests
