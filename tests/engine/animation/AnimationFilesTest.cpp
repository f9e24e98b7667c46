/*
 * Plays the Fighter model's own data through whole engine frames and checks the state reached, the
 * bone poses and the journal written by clip events and state behaviours. Fighter() loads a copy,
 * sets the two bools and fires the SpinMaster trigger; each playback test then lets time pass with
 * RunFor() and looks again at chosen moments. The last test runs no frames: it compares two copies
 * to see what they share and what each has for itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestReceivers.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "support/EngineFixture.h"

namespace {

using AnimationTest::Journal;
using Engine::Animator;
using Engine::Assets;
using Engine::GameObject;

// The fighter model of data/Models/Fighter.json: its Animator names the state
// machine data/Animations/Fighter.json, whose clips lie beside it.
class AnimationFilesTest : public TestSupport::EngineFixture {
protected:
    AnimationFilesTest() { Assets::SetRoot(AnimationTest::DataRoot()); }

    // Empty when the model does not load.
    Animator* Fighter(bool isAttacker, bool isDead) {
        GameObject* model = Assets::Instantiate("Models/Fighter");
        // A failed load is reported here together with the engine's error log; the caller's
        // ASSERT_NE then ends the test before the null is used.
        if (model == nullptr) {
            ADD_FAILURE() << testing::PrintToString(logs.Texts(Engine::LogChannel::Error));
            return nullptr;
        }
        auto* animator = model->GetComponent<Animator>();
        EXPECT_NE(animator->Controller(), nullptr);
        // One trigger serves all three reactions and the bools pick between them: attacker alone
        // leads to SpinMasterAttack, dead alone to SpinMasterDeath, neither to SpinMasterHit.
        animator->SetBool("IsAttacker", isAttacker);
        animator->SetBool("IsDead", isDead);
        animator->SetTrigger("SpinMaster");
        return animator;
    }

    Engine::Transform& Bone(const char* name) { return scene().Find(name)->GetTransform(); }

    size_t Count(const std::string& line) const {
        return static_cast<size_t>(std::count(Journal().begin(), Journal().end(), line));
    }

    void ExpectNoErrors() const { EXPECT_TRUE(logs.Texts(Engine::LogChannel::Error).empty()); }
};

TEST_F(AnimationFilesTest, TheAttackerSpinsHitsOnceAndReturnsToIdle) {
    Animator* animator = Fighter(true, false);
    ASSERT_NE(animator, nullptr);
    RunFor(0.05);
    EXPECT_EQ(animator->CurrentStateName(), "SpinMasterAttack");
    RunFor(0.4);
    // Mid-spin: the root has turned about Y and risen.
    EXPECT_GT(Bone("Pelvis").LocalPosition().y, 1.05f);
    EXPECT_GT(std::abs(Bone("Pelvis").LocalRotation().y), 0.1f);
    EXPECT_EQ(Count("OnHit:0"), 1u);
    RunFor(1.0);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    // Still one after the clip has ended, so the way back to Idle does not repeat the event.
    EXPECT_EQ(Count("OnHit:0"), 1u);
    // A full turn ends where it began.
    EXPECT_NEAR(std::abs(Bone("Pelvis").LocalRotation().w), 1.0f, 1e-3f);
    ExpectNoErrors();
}

TEST_F(AnimationFilesTest, TheVictimFlinchesAndItsStateBehaviourHearsEnterAndExit) {
    Animator* animator = Fighter(false, false);
    ASSERT_NE(animator, nullptr);
    RunFor(0.05);
    EXPECT_EQ(animator->CurrentStateName(), "SpinMasterHit");
    RunFor(0.15);
    EXPECT_LT(Bone("Spine").LocalRotation().x, -0.05f);  // bent back
    RunFor(1.0);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    ASSERT_EQ(Journal().size(), 3u);
    EXPECT_EQ(Journal()[0], "hit:enter:SpinMasterHit@0.00");
    EXPECT_EQ(Journal()[1], "Say:up");
    // Only the start of the line is compared, because the exit falls on the first frame at or past
    // the clip's end: 1.00 and 1.03 both match "@1.0".
    EXPECT_EQ(Journal()[2].rfind("hit:exit:SpinMasterHit@1.0", 0), 0u) << Journal()[2];
    ExpectNoErrors();
}

TEST_F(AnimationFilesTest, TheDyingFighterStaysDownAtHalfSpeed) {
    Animator* animator = Fighter(false, true);
    ASSERT_NE(animator, nullptr);
    RunFor(1.3);
    EXPECT_EQ(animator->CurrentStateName(), "SpinMasterDeath");
    EXPECT_EQ(Count("Say:up"), 0u);
    // Brackets the event: absent after 1.3 s, present once after 1.5 s. The further 2 s show that
    // it does not repeat and that no exit is journalled.
    RunFor(0.2);
    EXPECT_EQ(Count("Say:up"), 1u);
    RunFor(2.0);
    EXPECT_EQ(animator->CurrentStateName(), "SpinMasterDeath");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"death:enter:SpinMasterDeath@0.00", "Say:up"}));
    ExpectNoErrors();
}

TEST_F(AnimationFilesTest, EachCopyHasItsOwnBehavioursAndParameters) {
    Animator* first = Fighter(true, false);
    ASSERT_NE(first, nullptr);
    Animator* second = Fighter(false, false);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->GetBool("IsAttacker"));
    EXPECT_FALSE(second->GetBool("IsAttacker"));
    EXPECT_EQ(first->Controller(), second->Controller());  // loaded once
    auto a = first->GetStateBehaviours<AnimationTest::Journaling>("SpinMasterHit");
    auto b = second->GetStateBehaviours<AnimationTest::Journaling>("SpinMasterHit");
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    // The controller is one shared object, but behaviours carry state of their own, so each
    // animator needs separate instances.
    EXPECT_NE(a[0], b[0]);
    EXPECT_EQ(a[0]->_tag, "hit:");
}

}  // namespace
