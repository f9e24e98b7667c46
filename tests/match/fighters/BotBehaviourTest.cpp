/*
 * Checks the bot's random choice of a move through the SkillTypeSelected event. The fixture counts
 * each announced move in `chosen` and keeps the sequence in `order`; the tests ask for choices,
 * run time past the one-second wait and then read these two.
 */
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "engine/loop/Time.h"
#include "engine/random/Random.h"
#include "match/fighters/ArenaFixture.h"

namespace MatchTests {
namespace {

using Game::Scripts::Models::SkillType;

class BotBehaviourTest : public ArenaFixture {
protected:
    BotBehaviourTest() {
        BotBehaviour::SkillTypeSelected.Add([this](SkillType move) {
            ++chosen[move];
            order.push_back(move);
        });
    }

    int Total() const {
        int total = 0;
        for (const auto& [move, count] : chosen) {
            total += count;
        }
        return total;
    }

    std::map<SkillType, int> chosen;
    std::vector<SkillType> order;
};

TEST_F(BotBehaviourTest, ChoosesOneMoveASecondOfRealTimeLaterEvenWithTheGamePaused) {
    // At scale zero game time stands still, so only a wait on real time can end.
    Engine::Time::SetTimeScale(0.0f);
    bot->ChooseRandomSkill();
    RunFor(0.95);
    EXPECT_EQ(Total(), 0);
    RunFor(0.1);
    EXPECT_EQ(Total(), 1);
    RunFor(3.0);
    EXPECT_EQ(Total(), 1);
}

TEST_F(BotBehaviourTest, EveryOneOfTheSevenMovesComesUpAndNothingElse) {
    Engine::Random::Seed(7);
    for (int i = 0; i < 700; ++i) {
        bot->ChooseRandomSkill();
    }
    // The 700 waits run side by side, so one wait's length is enough for them all.
    RunFor(1.1);
    EXPECT_EQ(Total(), 700);
    ASSERT_EQ(chosen.size(), 7u);
    // The map is sorted by key, so its ends show that no move lies outside this range.
    EXPECT_EQ(chosen.begin()->first, SkillType::SpinMaster);
    EXPECT_EQ(chosen.rbegin()->first, SkillType::LastRide);
    for (const auto& [move, count] : chosen) {
        // An even share would be 100 each; half of that leaves room for chance.
        EXPECT_GT(count, 50) << static_cast<int>(move);
    }
}

TEST_F(BotBehaviourTest, TheSameSeedChoosesTheSameMoves) {
    std::vector<SkillType> runs[2];
    for (auto& run : runs) {
        Engine::Random::Seed(42);
        // Without this the second run would also hold the first one's 30 moves.
        order.clear();
        for (int i = 0; i < 30; ++i) {
            bot->ChooseRandomSkill();
        }
        RunFor(1.1);
        run = order;
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(BotBehaviourTest, OnlyThePlayersFighterSaysSo) {
    EXPECT_TRUE(player->IsPlayerFighter());
    EXPECT_FALSE(bot->IsPlayerFighter());
    EXPECT_NE(player->Color(), bot->Color());
}

}  // namespace
}  // namespace MatchTests
