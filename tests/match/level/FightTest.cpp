#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/camera/VirtualCamera.h"
#include "engine/log/LogChannel.h"
#include "engine/ui/Button.h"
#include "match/flow/ConfettiBehaviour.h"
#include "match/flow/GameFixture.h"
#include "player_state/game/PlayerData.h"
#include "screens/elements/SkillButton.h"
#include "screens/models/GameContentTypes.h"

namespace MatchTests {
namespace {

using Game::Scripts::Behaviours::ConfettiBehaviour;
using Game::Scripts::Models::GameContentTypes;
using Game::Scripts::Models::PlayerData;
using Game::Scripts::Models::SkillType;
using Game::Scripts::Views::Elements::SkillButton;

// Whole fights of the real game, played as a finger would: a tap on a move
// button where it shows, a tap on the screen to stop the gauge.
class FightTest : public GameFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartInTheFirstLevel());
        Game::Scripts::Behaviours::CharacterBehaviour::CharacterDead.Add(
            [this](Game::Scripts::Behaviours::CharacterBehaviour&) {
                resultsAtDeath = static_cast<int>(results.size());
            });
        ConfettiBehaviour::LaunchBegin.Add([this] { ++confettiLaunches; });
    }

    static std::string DanceState(const LevelBehaviour& level) {
        return std::string(
            level.Player()->GetCharacterAnimator()->GetAnimator()->CurrentStateName());
    }

    // Results already raised when the death event arrived; -1 before it.
    int resultsAtDeath = -1;
    int confettiLaunches = 0;
};

TEST_F(FightTest, APlayedFightIsWonWithConfettiAndDanceAndTheLevelRises) {
    LevelBehaviour& level = *Level();
    EXPECT_TRUE(level.Order().IsPlayerOrder());
    const int levelBefore = PlayerData::Instance().PlayerLevel();
    const std::vector<SkillType> moves = PlayFight();
    ASSERT_EQ(results, std::vector<bool>{true}) << GameErrors();
    EXPECT_EQ(level.Bot()->Health, 0);
    EXPECT_GT(level.Player()->Health, 0);
    // The result comes from a step scheduled by the death, not from inside it.
    EXPECT_EQ(resultsAtDeath, 0);
    EXPECT_EQ(confettiLaunches, 1);
    RunFor(0.5, Fps);
    EXPECT_EQ(DanceState(level), "Dance");
    EXPECT_TRUE(ConfettiBehaviour::SceneHasConfetti());
    ASSERT_GE(moves.size(), 2u);
    for (size_t i = 1; i < moves.size(); ++i) {
        EXPECT_NE(moves[i], moves[i - 1]) << "the bar leaves out the player's last move";
    }

    // One second later the game-over panel; claiming pays the score.
    const int coinsBefore = PlayerData::Instance().CurrencyAmount();
    ASSERT_TRUE(RunUntil([&] { return ActivePanel() == GameContentTypes::GameOverPanel; }, 3.0));
    EXPECT_TRUE(Logged(Engine::LogChannel::Info, "GameoverPanel"));
    ASSERT_TRUE(RunUntil([&] { return Shown("ClaimButton"); }, 3.0));
    bool ended = false;
    InGameController::GameEnded.AddOnce([&](bool success) { ended = success; });
    TapOn(*Find("ClaimButton"));
    ASSERT_TRUE(RunUntil([&] { return ended; }, 10.0));
    const int paid = PlayerData::Instance().CurrencyAmount() - coinsBefore;
    EXPECT_GE(paid, 100);
    EXPECT_LE(paid, 199);
    EXPECT_EQ(PlayerData::Instance().PlayerLevel(), levelBefore + 1);
    EXPECT_TRUE(PlayerData::Instance().FirstLevelCompleted());
    ASSERT_TRUE(RunUntil(
        [&] { return Level() != nullptr && Level()->GetGameObject().Name() == "Level_2"; }, 3.0));
    EXPECT_EQ(GameErrors(), "");
}

TEST_F(FightTest, ALostFightKeepsTheLevelWithoutConfettiOrDance) {
    LevelBehaviour& level = *Level();
    // One blow of the bot's ends the player; the bot survives the player's first.
    level.Player()->Health = 1;
    const int levelBefore = PlayerData::Instance().PlayerLevel();
    PlayFight();
    ASSERT_EQ(results, std::vector<bool>{false}) << GameErrors();
    EXPECT_EQ(resultsAtDeath, 0);
    EXPECT_EQ(level.Player()->Health, 0);
    EXPECT_GT(level.Bot()->Health, 0);
    RunFor(0.5, Fps);
    EXPECT_EQ(confettiLaunches, 0);
    EXPECT_NE(DanceState(level), "Dance");

    const int coinsBefore = PlayerData::Instance().CurrencyAmount();
    ASSERT_TRUE(RunUntil([&] { return Shown("RetryButton"); }, 4.0));
    bool ended = true;
    InGameController::GameEnded.AddOnce([&](bool success) { ended = !success; });
    ended = false;
    TapOn(*Find("RetryButton"));
    ASSERT_TRUE(RunUntil([&] { return ended; }, 10.0));
    const int paid = PlayerData::Instance().CurrencyAmount() - coinsBefore;
    EXPECT_GE(paid, 100);
    EXPECT_LE(paid, 199);
    EXPECT_EQ(PlayerData::Instance().PlayerLevel(), levelBefore);
    // The first game, even lost, completes the first level once.
    EXPECT_TRUE(PlayerData::Instance().FirstLevelCompleted());
    ASSERT_TRUE(RunUntil(
        [&] { return ActivePanel() == GameContentTypes::InGamePanel && Level() != nullptr; }, 3.0));
    EXPECT_EQ(Level()->GetGameObject().Name(), "Level_1");
    EXPECT_EQ(GameErrors(), "");
}

}  // namespace
}  // namespace MatchTests
