/*
 * Checks where a blow sparks and for how long, and that the dance can cut in at any time tested:
 * from idle and during an attack. Sparks finds the live effects by searching the scene for
 * particle systems on objects named HitSpark. Two tests call the model's OnHit themselves, while
 * another lets an attack clip do it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/particles/ParticleSystem.h"
#include "match/fighters/ArenaFixture.h"

namespace MatchTests {
namespace {

using Game::Scripts::Models::ParticlePoint;
using Game::Scripts::Models::SkillType;

class HitEffectTest : public ArenaFixture {
protected:
    // The pointers are good only until a spark removes itself, so search again after running time.
    std::vector<Engine::GameObject*> Sparks() {
        std::vector<Engine::GameObject*> found;
        for (auto* system : scene().FindObjectsOfType<Engine::ParticleSystem>()) {
            if (system->GetGameObject().Name() == "HitSpark") {
                found.push_back(&system->GetGameObject());
            }
        }
        return found;
    }
};

TEST_F(HitEffectTest, AHitSparksAtItsPointsMarkAndTheSparkRemovesItselfWhenDone) {
    const std::pair<ParticlePoint, const char*> points[] = {
        {ParticlePoint::RightPunch, "RightPunchPoint"},
        {ParticlePoint::LeftPunch, "LeftPunchPoint"},
        {ParticlePoint::RightKnee, "RightKneePoint"},
        {ParticlePoint::LeftKnee, "LeftKneePoint"},
        {ParticlePoint::RightKick, "RightKickPoint"},
        {ParticlePoint::LeftKick, "LeftKickPoint"}};
    CharacterAnimator& model = Model(*player);
    for (const auto& [point, markName] : points) {
        SCOPED_TRACE(markName);
        Engine::GameObject* mark = Below(model.GetGameObject(), markName);
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(model.MatchParticlePoint(point), &mark->GetTransform());
        model.OnHit(point);
        std::vector<Engine::GameObject*> sparks = Sparks();
        ASSERT_EQ(sparks.size(), 1u);
        Engine::Transform& spark = sparks[0]->GetTransform();
        // Without a parent the spark stays where the blow landed instead of following the limb.
        EXPECT_EQ(spark.Parent(), nullptr);
        EXPECT_LT(glm::length(spark.Position() - mark->GetTransform().Position()), 1e-5f);
        RunFrames(2);
        auto* particles = sparks[0]->GetComponent<Engine::ParticleSystem>();
        EXPECT_TRUE(particles->IsPlaying());
        EXPECT_GT(particles->ParticleCount(), 0u);
        // Long enough for the spark to end; the next point expects to find exactly one.
        RunFor(1.0);
        EXPECT_TRUE(Sparks().empty());
    }
    EXPECT_EQ(Problems(), "");
}

TEST_F(HitEffectTest, AValueOutsideTheSixPointsSparksNothing) {
    // Just past either end of the six values.
    Model(*player).OnHit(static_cast<ParticlePoint>(6));
    Model(*player).OnHit(static_cast<ParticlePoint>(-1));
    EXPECT_EQ(Model(*player).MatchParticlePoint(static_cast<ParticlePoint>(6)), nullptr);
    EXPECT_TRUE(Sparks().empty());
}

// The attack clips call OnHit at their contacts: the spin kick lands once,
// at 0.54 s, on the attacker's right foot; the victim's reaction sparks nothing.
TEST_F(HitEffectTest, TheAttackClipsSparkAtTheirContacts) {
    player->SelectedSkillType = SkillType::SpinMaster;
    player->Attack(*bot, 10);
    RunFor(0.5);
    // The contact at 0.54 s falls between this look at 0.5 s and the next at 0.6 s.
    EXPECT_TRUE(Sparks().empty());
    RunFor(0.1);
    std::vector<Engine::GameObject*> sparks = Sparks();
    ASSERT_EQ(sparks.size(), 1u);
    Engine::GameObject* foot = Below(Model(*player).GetGameObject(), "RightKickPoint");
    // The foot has moved on for some frames since the contact while the spark stood still, hence
    // the wide margin.
    EXPECT_LT(glm::length(sparks[0]->GetTransform().Position() - foot->GetTransform().Position()),
              0.5f);
    RunFor(1.5);
    EXPECT_TRUE(Sparks().empty());
    EXPECT_EQ(Problems(), "");
}

TEST_F(HitEffectTest, TheDanceStartsOnDemandFromIdleAndMidAttack) {
    player->Dance();
    RunFrames(1);
    EXPECT_EQ(Machine(*player).CurrentStateName(), "Dance");
    RunFor(5.0);
    // The dance doesn't fall back to Idle by itself.
    EXPECT_EQ(Machine(*player).CurrentStateName(), "Dance");

    bot->SelectedSkillType = SkillType::LastRide;
    bot->Attack(*player, 10);
    RunFor(0.5);
    // Makes sure the attack is really under way before the dance interrupts it.
    EXPECT_EQ(Machine(*bot).CurrentStateName(), "LastRideAttack");
    bot->Dance();
    RunFrames(1);
    EXPECT_EQ(Machine(*bot).CurrentStateName(), "Dance");
}

}  // namespace
}  // namespace MatchTests
