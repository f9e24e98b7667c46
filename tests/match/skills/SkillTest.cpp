/*
 * Checks that a skill, once executed, slides the bot to the place that belongs to the move and
 * leaves the player where he stands. Skills are instantiated from the game's templates, the bot is
 * put on a start position by hand, and time is run in steps around the 0.7 s the slide lasts. The
 * last test adds the attack itself, to show slide and animation running side by side.
 */
#include <string>

#include <gtest/gtest.h>

#include "match/fighters/ArenaFixture.h"
#include "match/skills/Skill.h"

namespace MatchTests {
namespace {

using Game::Scripts::Models::SkillType;
using Game::Scripts::Skills::Skill;

class SkillTest : public ArenaFixture {
protected:
    static constexpr glm::vec3 BotMark{0.0f, 0.0f, -1.2f};

    // A missing template is recorded as a failure but does not stop the test, and null is
    // returned. Callers therefore have to assert on the result before using it.
    Skill* Load(const std::string& name) {
        Engine::GameObject* object = Engine::Assets::Instantiate("Skills/" + name);
        EXPECT_NE(object, nullptr) << Problems();
        return object == nullptr ? nullptr : object->GetComponent<Skill>();
    }

    glm::vec3 BotAt() const { return bot->GetTransform().Position(); }
    // The tween's last step may land a rounding step off the float target.
    void ExpectAt(const glm::vec3& target) const {
        EXPECT_LT(glm::length(BotAt() - target), 1e-6f)
            << BotAt().x << " " << BotAt().y << " " << BotAt().z;
    }
};

TEST_F(SkillTest, EachMoveSlidesTheBotToItsPlaceInSevenTenthsOfASecond) {
    struct Case {
        const char* name;
        SkillType type;
        float z;
    };
    const Case cases[] = {{"SpinMaster", SkillType::SpinMaster, -0.2f},
                          {"Capoeira", SkillType::Capoeira, -0.3f},
                          {"PunchMachine", SkillType::PunchMachine, 0.0f},
                          {"FlyingChick", SkillType::FlyingChick, -0.3f},
                          {"BillBong", SkillType::BillBong, -0.15f},
                          {"ChokeSlam", SkillType::Chokeslam, -0.45f},
                          {"LastRide", SkillType::LastRide, -0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Skill* skill = Load(c.name);
        ASSERT_NE(skill, nullptr);
        EXPECT_EQ(skill->SkillType(), c.type);
        EXPECT_EQ(skill->BotSkillPosition(), glm::vec3(0.0f, 0.0f, c.z));
        // The move before has left the bot at its own place. Without the reset, Capoeira would
        // start at SpinMaster's -0.2, already past its target of -0.3, and the halfway check would
        // fail.
        bot->GetTransform().SetPosition(BotMark);
        const glm::vec3 playerAt = player->GetTransform().Position();
        skill->ExecuteSkill(*player, *bot);
        // Half of the slide. The bot has to be clearly on its way, neither still on the mark nor
        // there already: for SpinMaster between -1.19 and -0.21.
        RunFor(0.35);
        EXPECT_GT(BotAt().z, BotMark.z + 0.01f);
        EXPECT_LT(BotAt().z, c.z - 0.01f);
        // Makes 0.75 s in all, just past the end of the slide.
        RunFor(0.4);
        ExpectAt(glm::vec3(0.0f, 0.0f, c.z));
        EXPECT_EQ(player->GetTransform().Position(), playerAt);
    }
    EXPECT_EQ(Problems(), "");
}

TEST_F(SkillTest, TheSameMoveTwiceSlidesTheBotBackToTheSamePlaceAfterItsMark) {
    Skill* skill = Load("ChokeSlam");
    ASSERT_NE(skill, nullptr);
    for (int turn = 0; turn < 2; ++turn) {
        // Off the mark on all three axes, to show that the target is a fixed place and not a
        // distance added to the start. The second turn reuses the same skill object, so nothing
        // kept from the first slide may shift the result.
        bot->GetTransform().SetPosition({0.4f, 0.1f, -2.0f});
        skill->ExecuteSkill(*player, *bot);
        RunFor(0.75);
        ExpectAt(glm::vec3(0.0f, 0.0f, -0.45f));
    }
}

// The slide and the move's animation start together: the bot is in place
// well before the blow lands.
TEST_F(SkillTest, APunchMachineAttackFindsTheBotAtTheOriginSevenTenthsLater) {
    bot->GetTransform().SetPosition(BotMark);
    Skill* skill = Load("PunchMachine");
    ASSERT_NE(skill, nullptr);
    // Set before Attack, as the attack is expected to play this move: the bot's state below
    // carries its name.
    player->SelectedSkillType = skill->SkillType();
    skill->ExecuteSkill(*player, *bot);
    player->Attack(*bot, 20);
    // One frame more than the slide lasts, so that rounding in the frame count cannot stop it just
    // short of the end.
    RunFor(0.7 + 1.0 / Fps);
    ExpectAt(glm::vec3(0.0f));
    EXPECT_EQ(Machine(*bot).CurrentStateName(), "PunchMachineHit");
    // The 20 points passed to Attack are off by now, which leaves 80 of 100.
    EXPECT_EQ(bot->Health, 80);
}

}  // namespace
}  // namespace MatchTests
