#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraShake.h"
#include "match/fighters/ArenaFixture.h"
#include "match/flow/EditedAssets.h"
#include "support/TempDir.h"

namespace MatchTests {
namespace {

using Game::Scripts::Behaviours::HitImpacts;
using Game::Scripts::Models::SkillType;

// The arena with a main camera that shakes.
class HitStopTest : public ArenaFixture {
protected:
    HitStopTest() {
        Engine::GameObject& camera = scene().CreateGameObject("Main Camera");
        camera.GetTransform().SetPosition({1.0f, 1.6f, 3.5f});
        camera.AddComponent<Engine::Camera>();
        shake = &camera.AddComponent<Engine::CameraShake>();
    }

    // Fresh fighters on their marks, the bot with `health`.
    void Respawn(int health) {
        scene().Destroy(player->GetGameObject());
        scene().Destroy(bot->GetGameObject());
        scene().FlushDestroys();
        player = Spawn<PlayerBehaviour>("Prefabs/PlayerFighter", {0.0f, 0.0f, 0.8f}, 180.0f);
        bot = Spawn<BotBehaviour>("Prefabs/BotFighter", {0.0f, 0.0f, 0.0f}, 0.0f);
        bot->Health = health;
        RunFrames(1);
    }

    // The player attacks; for `seconds`, the runs of frames in which neither
    // fighter's animation moved on (both stand still in the same frames).
    std::vector<int> Attack(SkillType move, int damage, double seconds) {
        player->SelectedSkillType = move;
        player->Attack(*bot, damage);
        std::vector<int> stops;
        auto moment = [](Engine::Animator& animator) {
            return std::pair(std::string(animator.CurrentStateName()),
                             animator.CurrentStateInfo().normalizedTime);
        };
        auto attacker = moment(Machine(*player));
        auto victim = moment(Machine(*bot));
        bool wasStill = false;
        const int frames = static_cast<int>(seconds * Fps);
        for (int i = 0; i < frames; ++i) {
            RunFrames(1);
            const auto attackerNow = moment(Machine(*player));
            const auto victimNow = moment(Machine(*bot));
            const bool still = attackerNow == attacker;
            // Once it dies the victim is a ragdoll and its animation stands for good.
            if (Machine(*bot).Enabled()) {
                EXPECT_EQ(victimNow == victim, still) << "frame " << i;
            }
            if (still && !wasStill) {
                stops.push_back(0);
            }
            if (still) {
                stops.back() += 1;
            }
            wasStill = still;
            attacker = attackerNow;
            victim = victimNow;
        }
        return stops;
    }

    const HitImpacts& Impacts() const { return Model(*player).GetHitImpacts(); }

    Engine::CameraShake* shake = nullptr;
};

// A blow's weight is the move's damage shared among its blows; the last blow
// of a move that kills is the finishing one.
TEST_F(HitStopTest, EachBlowStopsBothFightersForItsWeightsFramesThenTheyGoOn) {
    // A copy: each case respawns the fighters whose data this is.
    const HitImpacts impacts = Impacts();
    ASSERT_LT(impacts.light.frames, impacts.medium.frames);
    ASSERT_LT(impacts.medium.frames, impacts.finishing.frames);
    ASSERT_GT(impacts.light.frames, 0);
    using Impact = HitImpacts::Impact;
    struct Case {
        const char* name;
        SkillType move;
        int health;
        int damage;
        std::vector<const Impact*> blows;
    };
    const Impact* light = &impacts.light;
    const Impact* medium = &impacts.medium;
    const Impact* finishing = &impacts.finishing;
    const Case cases[] = {
        {"light kick", SkillType::SpinMaster, 100, 10, {light}},
        {"medium kick", SkillType::SpinMaster, 100, 25, {medium}},
        {"killing kick", SkillType::SpinMaster, 20, 25, {finishing}},
        {"five light punches",
         SkillType::PunchMachine,
         100,
         30,
         {light, light, light, light, light}},
        {"five punches that kill",
         SkillType::PunchMachine,
         100,
         100,
         {medium, medium, medium, medium, finishing}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Respawn(c.health);
        const std::vector<int> stops = Attack(c.move, c.damage, 2.0);
        ASSERT_EQ(stops.size(), c.blows.size());
        for (size_t i = 0; i < stops.size(); ++i) {
            EXPECT_EQ(stops[i], c.blows[i]->frames) << "blow " << i;
        }
        EXPECT_EQ(bot->Health, std::max(0, c.health - c.damage));
        shake->AddTrauma(-1.0f);
        RunFor(3.0);
    }
}

TEST_F(HitStopTest, TheFinishingBlowShakesTheCameraMoreThanOthers) {
    struct Case {
        int health;
        int damage;
        float trauma;
    };
    const Case cases[] = {{100, 10, Impacts().light.trauma},
                          {100, 25, Impacts().medium.trauma},
                          {20, 25, Impacts().finishing.trauma}};
    float before = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        Respawn(c.health);
        RunFor(3.0);  // the last shake dies down
        ASSERT_EQ(shake->Trauma(), 0.0f);
        float largest = 0.0f;
        player->SelectedSkillType = SkillType::SpinMaster;
        player->Attack(*bot, c.damage);
        for (int i = 0; i < 60; ++i) {
            RunFrames(1);
            largest = std::max(largest, shake->Trauma());
        }
        // Raised in the blow's frame, so at most one frame's decay is gone.
        EXPECT_NEAR(largest, c.trauma, 0.5f / 60.0f + 1e-5f);
        EXPECT_GT(largest, before);
        before = largest;
    }
}

// Impact data from a file may be out of all proportion: holds stay within
// the longest hold, trauma within 0..1, and a negative one adds nothing.
TEST_F(HitStopTest, ImpactDataOutOfBoundsIsHeldWithinThem) {
    TestSupport::TempDir copy;
    std::ifstream in(
        std::filesystem::path(__FILE__).parent_path() / ".." /
        ".." / ".." / "assets" / "Prefabs" / "PlayerFighter.json");
    std::stringstream text;
    text << in.rdbuf();
    Engine::Json prefab = Engine::Json::parse(text.str());
    Engine::Json* found = nullptr;
    for (Engine::Json& component : prefab["children"][0]["components"]) {
        if (component["type"] == "CharacterAnimator") {
            found = &component["fields"]["_hitImpacts"];
        }
    }
    ASSERT_NE(found, nullptr);
    Engine::Json& impacts = *found;
    impacts["light"] = {{"frames", -5}, {"trauma", -3.0}};
    impacts["finishing"] = {{"frames", 100000}, {"trauma", 7.0}};
    Engine::Assets::SetRoot(CopyAssetsWithScene(copy.Path(), [](Engine::Json&) {},
                                                {{"Prefabs/PlayerFighter.json", prefab.dump()}}));
    Respawn(100);
    ASSERT_EQ(Model(*player).GetHitImpacts().finishing.frames, 100000);
    EXPECT_TRUE(Attack(SkillType::SpinMaster, 10, 2.0).empty());
    EXPECT_EQ(shake->Trauma(), 0.0f);
    RunFor(3.0);
    Respawn(10);
    EXPECT_EQ(Attack(SkillType::SpinMaster, 10, 2.0), std::vector<int>{HitImpacts::MaxFrames});
    // Full trauma at the kick (0.54 s in), decaying at 0.5 a second since.
    EXPECT_NEAR(shake->Trauma(), 1.0f - 0.5f * (2.0f - 0.54f), 0.03f);
}

TEST_F(HitStopTest, ABlowWithoutATargetOnlySparks) {
    Model(*player).OnHit(Game::Scripts::Models::ParticlePoint::RightPunch);
    const float before = Machine(*player).CurrentStateInfo().normalizedTime;
    RunFrames(1);
    EXPECT_NE(Machine(*player).CurrentStateInfo().normalizedTime, before);
    EXPECT_EQ(shake->Trauma(), 0.0f);
}

}  // namespace
}  // namespace MatchTests
