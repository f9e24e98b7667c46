/*
 * Plays attacks between the two fighters and checks health, animator flags, states and the
 * ragdoll. The fixture listens to CharacterBackUp and CharacterDead, which belong to the class and
 * not to one fighter, and keeps the fighters they name in `backUps` and `deaths`. A typical test
 * picks a move, calls Attack, runs time and reads those lists and the state machines. The last two
 * tests drive the model and its ragdoll directly, without an attack.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "match/fighters/ArenaFixture.h"

namespace MatchTests {
namespace {

using Game::Scripts::Models::SkillType;

class FighterAttackTest : public ArenaFixture {
protected:
    FighterAttackTest() {
        CharacterBehaviour::CharacterBackUp.Add(
            [this](CharacterBehaviour& fighter) { backUps.push_back(&fighter); });
        CharacterBehaviour::CharacterDead.Add(
            [this](CharacterBehaviour& fighter) { deaths.push_back(&fighter); });
    }

    std::vector<CharacterBehaviour*> backUps;
    std::vector<CharacterBehaviour*> deaths;

    // Four hits of 30 on 100 health, a different move each time: the victim gets
    // up once after each of the first three, and only the fourth sends it to its
    // death, half a second after it starts dying.
    void FourHitsOfThirty(CharacterBehaviour& attacker, CharacterBehaviour& victim) {
        const SkillType moves[] = {SkillType::SpinMaster, SkillType::PunchMachine,
                                   SkillType::Chokeslam, SkillType::LastRide};
        for (int hit = 0; hit < 4; ++hit) {
            SCOPED_TRACE(hit);
            // Emptied for each hit, so a size of one below means once for this hit, and an empty
            // list at the end means the killing hit brought no getting up.
            backUps.clear();
            attacker.SelectedSkillType = moves[hit];
            attacker.Attack(victim, 30);
            // Leaves 70, 40, 10 and then 0, not -20.
            EXPECT_EQ(victim.Health, std::max(0, 100 - 30 * (hit + 1)));
            EXPECT_EQ(Machine(victim).GetBool("IsDead"), hit == 3);
            if (hit < 3) {
                RunUntil([&] { return !backUps.empty(); }, 6.0);
                // Nothing more until the next attack.
                RunFor(3.0);
                // A failed ASSERT leaves only this helper, not the test that called it.
                ASSERT_EQ(backUps.size(), 1u);
                EXPECT_EQ(backUps[0], &victim);
                EXPECT_EQ(Machine(victim).CurrentStateName(), "Idle");
                EXPECT_TRUE(deaths.empty());
            }
        }
        // Waits for the state first, so that the half second below is measured from its start and
        // not from the blow.
        RunUntil([&] { return Machine(victim).CurrentStateName() == "Dying"; }, 4.0);
        ASSERT_EQ(Machine(victim).CurrentStateName(), "Dying");
        const double waited = RunUntil([&] { return !deaths.empty(); }, 2.0);
        // Two frames of slack, since both the state and the event are only noticed at whole
        // frames.
        EXPECT_NEAR(waited, 0.5, 2.0 / Fps);
        ASSERT_EQ(deaths.size(), 1u);
        EXPECT_EQ(deaths[0], &victim);
        EXPECT_TRUE(backUps.empty());
        // Death turns off the victim's animator, as the ragdoll takes over; the attacker's has to
        // keep running.
        EXPECT_FALSE(Machine(victim).Enabled());
        EXPECT_TRUE(Machine(attacker).Enabled());
        EXPECT_EQ(Problems(), "");
    }
};

TEST_F(FighterAttackTest, AHitTakesHealthDownToZeroAtMostAndOnlyAKillingHitFlagsTheVictim) {
    struct Case {
        int health;
        int damage;
        int left;
        bool dies;
    };
    // The cases share the same fighters. The second follows a killing hit, so it also shows that
    // the next attack clears IsDead; the third takes exactly the health that is left, which kills
    // too.
    for (const Case& c : {Case{20, 25, 0, true}, Case{100, 10, 90, false}, Case{30, 30, 0, true},
                          Case{5, 1000000, 0, true}}) {
        SCOPED_TRACE(c.health);
        bot->Health = c.health;
        player->SelectedSkillType = SkillType::Capoeira;
        player->Attack(*bot, c.damage);
        EXPECT_EQ(bot->Health, c.left);
        EXPECT_EQ(bot->IsDead(), c.dies);
        EXPECT_EQ(player->Health, 100);
        EXPECT_TRUE(Machine(*player).GetBool("IsAttacker"));
        EXPECT_FALSE(Machine(*bot).GetBool("IsAttacker"));
        EXPECT_FALSE(Machine(*player).GetBool("IsDead"));
        EXPECT_EQ(Machine(*bot).GetBool("IsDead"), c.dies);
        // One frame is enough for both to enter the move's states, even from the middle of the
        // previous case's.
        RunFrames(1);
        EXPECT_EQ(Machine(*player).CurrentStateName(), "CapoeiraAttack");
        EXPECT_EQ(Machine(*bot).CurrentStateName(), "CapoeiraHit");
    }
    EXPECT_EQ(Problems(), "");
}

TEST_F(FighterAttackTest, WithoutAMoveAnAttackOnlyTakesTheHealth) {
    // SelectedSkillType is left unset here, so no move starts and both stay in Idle.
    player->Attack(*bot, 40);
    EXPECT_EQ(bot->Health, 60);
    RunFrames(2);
    EXPECT_EQ(Machine(*player).CurrentStateName(), "Idle");
    EXPECT_EQ(Machine(*bot).CurrentStateName(), "Idle");
}

TEST_F(FighterAttackTest, FourHitsOfThirtyFromThePlayerEndTheBot) {
    FourHitsOfThirty(*player, *bot);
}

TEST_F(FighterAttackTest, FourHitsOfThirtyFromTheBotEndThePlayer) {
    FourHitsOfThirty(*bot, *player);
}

TEST_F(FighterAttackTest, AfterDisposeTheModelsEventsNoLongerReachTheLevel) {
    bot->Dispose();
    // A second Dispose must do no harm.
    bot->Dispose();
    player->SelectedSkillType = SkillType::BillBong;
    player->Attack(*bot, 10);
    RunFor(5.0);
    EXPECT_TRUE(backUps.empty());
    bot->Init();
    // A repeated Init must not subscribe twice, or the single getting up below would be heard as
    // two.
    bot->Init();
    player->Attack(*bot, 10);
    RunFor(5.0);
    EXPECT_EQ(backUps.size(), 1u);
}

TEST_F(FighterAttackTest, ADeadFighterFallsAsARagdollAndSettlesOnTheFloor) {
    CharacterAnimator& model = Model(*bot);
    // Dying is started on the model itself, and the fighter passes it on within the call: no frame
    // runs before the list is read.
    model.Die();
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0], bot);
    ASSERT_NE(model.Ragdoll(), nullptr);
    EXPECT_TRUE(model.Ragdoll()->IsRagdoll());
    Engine::GameObject& root = model.GetGameObject();
    auto* standing = root.GetComponent<Engine::Collider>();
    auto* pelvis = Below(root, "Pelvis");
    auto* head = Below(root, "Head");
    auto* chest = Below(root, "Chest");
    ASSERT_TRUE(standing && pelvis && head && chest);
    EXPECT_TRUE(standing->Enabled());
    // The standing collider stays on while the ragdoll falls, so the parts have to ignore it or
    // they would collide with it. Neighbouring parts such as head and chest ignore each other as
    // well.
    EXPECT_TRUE(
        Engine::Physics::GetIgnoreCollision(*head->GetComponent<Engine::Collider>(), *standing));
    EXPECT_TRUE(Engine::Physics::GetIgnoreCollision(*head->GetComponent<Engine::Collider>(),
                                                    *chest->GetComponent<Engine::Collider>()));

    std::vector<Engine::Rigidbody*> bodies;
    // A std::function, because the lambda has to call itself to walk down the children.
    std::function<void(const Engine::GameObject&)> collect = [&](const Engine::GameObject& o) {
        for (auto* body : o.GetComponents<Engine::Rigidbody>()) {
            bodies.push_back(body);
        }
        for (auto* child : o.GetTransform().Children()) {
            collect(child->GetGameObject());
        }
    };
    collect(root);
    ASSERT_EQ(bodies.size(), 17u);
    // Taken before any frame runs, while the head is still at standing height, to compare with
    // after the fall.
    const float standingHead = head->GetTransform().Position().y;
    float fastest = 0.0f;
    // Six seconds, looked at frame by frame, so a position that is not finite or a burst of speed
    // is caught even if the bodies come to rest later.
    for (int frame = 0; frame < 6 * 60; ++frame) {
        RunFor(1.0 / Fps, Fps);
        for (auto* body : bodies) {
            ASSERT_FALSE(body->IsKinematic());
            ASSERT_TRUE(Finite(body->GetTransform().Position())) << body->GetGameObject().Name();
            fastest = std::max(fastest, glm::length(body->Velocity()));
        }
    }
    EXPECT_LT(fastest, 8.0f);
    for (auto* body : bodies) {
        EXPECT_LT(glm::length(body->Velocity()), 0.2f) << body->GetGameObject().Name();
        // The floor's top is at 0; a body may sink in by 5 cm but not fall through.
        EXPECT_GT(body->GetTransform().Position().y, -0.05f) << body->GetGameObject().Name();
    }
    EXPECT_LT(head->GetTransform().Position().y, standingHead - 0.8f);
    EXPECT_EQ(Problems(), "");
}

TEST_F(FighterAttackTest, AnExplosionPushesOnlyARagdollsBodiesAwayFromItsCentre) {
    CharacterAnimator& model = Model(*bot);
    ASSERT_NE(model.Ragdoll(), nullptr);
    Engine::GameObject& root = model.GetGameObject();
    auto* head = Below(root, "Head")->GetComponent<Engine::Rigidbody>();
    const glm::vec3 below = head->WorldCenterOfMass() - glm::vec3(0.0f, 0.5f, 0.0f);
    // The centre is half a unit under the head and well within the radius of 3, so only the
    // ragdoll being off can explain that the head isn't thrown up.
    model.Ragdoll()->AddExplosionForce(50.0f, below, 3.0f);
    RunFrames(1);
    EXPECT_TRUE(head->IsKinematic());
    EXPECT_LT(head->GetTransform().Position().y, 1.8f);

    model.Ragdoll()->ToggleRagdoll(true);
    EXPECT_FALSE(Machine(*bot).Enabled());
    RunFrames(1);
    // The same blast with the ragdoll on. Coming from below it has to push the head upwards, and
    // the velocity shows it before another frame runs.
    model.Ragdoll()->AddExplosionForce(50.0f, head->WorldCenterOfMass() - glm::vec3(0, 0.5f, 0),
                                       3.0f);
    EXPECT_GT(head->Velocity().y, 1.0f);
    // Switching the ragdoll on is not a death; the event comes with Die.
    EXPECT_TRUE(deaths.empty());

    model.Ragdoll()->ToggleRagdoll(false);
    EXPECT_TRUE(Machine(*bot).Enabled());
    EXPECT_TRUE(head->IsKinematic());
    // The root's collider goes with the ragdoll: on after the death in the test above, off here
    // once the ragdoll is switched back.
    EXPECT_FALSE(root.GetComponent<Engine::Collider>()->Enabled());
}

}  // namespace
}  // namespace MatchTests
