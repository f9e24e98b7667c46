#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/game/LevelTally.h"
#include "match/fighters/BotBehaviour.h"
#include "match/fighters/PlayerBehaviour.h"
#include "support/EngineFixture.h"

namespace {

using BrixelFight::LevelTally;
using Game::Scripts::Behaviours::BotBehaviour;
using Game::Scripts::Behaviours::PlayerBehaviour;

class LevelTallyTest : public TestSupport::EngineFixture {
protected:
    PlayerBehaviour& player = scene().CreateGameObject("Player").AddComponent<PlayerBehaviour>();
    BotBehaviour& bot = scene().CreateGameObject("Bot").AddComponent<BotBehaviour>();
    LevelTally tally;
};

TEST_F(LevelTallyTest, CountsEachDropFromTheStartingHealthAsAHitOfTheOtherFighter) {
    tally.Begin(4, "Levels/Level_1", 10.0, 600);
    // The level hands out its health after it has started: no hit, up or down.
    tally.Observe(scene());
    player.Health = 120;
    bot.Health = 90;
    tally.Observe(scene());
    tally.Baseline(scene());
    bot.Health = 60;  // the player hits for 30
    tally.Observe(scene());
    tally.Observe(scene());  // nothing changed: nothing counted
    player.Health = 95;      // the bot hits for 25
    tally.Observe(scene());
    player.Health = 100;  // a rise is no hit
    tally.Observe(scene());
    bot.Health = 0;  // the player's last hit, 60
    tally.Observe(scene());
    tally.Complete(true);
    tally.Complete(false);  // a second death report does not change the result

    const nlohmann::ordered_json line = tally.End(150, 450, 40.5, 2430);
    EXPECT_EQ(line, (nlohmann::ordered_json{{"level", 4},
                                            {"asset", "Levels/Level_1"},
                                            {"result", "win"},
                                            {"playerHits", 2},
                                            {"playerDamage", 90},
                                            {"botHits", 1},
                                            {"botDamage", 25},
                                            {"score", 150},
                                            {"coins", 450},
                                            {"seconds", 30.5},
                                            {"frames", 1830}}));
    EXPECT_FALSE(tally.InLevel());
}

TEST_F(LevelTallyTest, ANewLevelStartsFromNothingAndAnUnfinishedOneSaysSo) {
    tally.Begin(1, "Levels/Level_1", 0.0, 0);
    tally.Baseline(scene());
    bot.Health = 50;
    tally.Observe(scene());
    tally.Complete(false);
    tally.End(100, 100, 20.0, 1200);

    tally.Begin(1, "Levels/Level_1", 21.0, 1260);
    // Hits of the last level are gone, and health handed out anew is no hit.
    bot.Health = 100;
    tally.Baseline(scene());
    tally.Observe(scene());
    const nlohmann::ordered_json line = tally.End(0, 100, 22.0, 1320);
    EXPECT_EQ(line.at("result"), "none");
    EXPECT_EQ(line.at("playerHits"), 0);
    EXPECT_EQ(line.at("botHits"), 0);
    EXPECT_EQ(line.at("frames"), 60);
}

}  // namespace
