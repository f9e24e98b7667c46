/*
 * Plays single turns in the first level and checks what the player sees and what each blow costs.
 * PlayerTurn carries out the player's move up to its damage; from there the tests wait on the
 * game's own state, such as health, turn order or the bot's selection event, for the bot's answer
 * and the return to the player. Frames have to be run for anything to advance, so each wait has a
 * limit after which the test fails.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/camera/VirtualCamera.h"
#include "match/fighters/BotBehaviour.h"
#include "match/flow/GameFixture.h"
#include "screens/models/GameContentTypes.h"

namespace MatchTests {
namespace {

using Game::Scripts::Behaviours::BotBehaviour;
using Game::Scripts::Behaviours::CharacterBehaviour;
using Game::Scripts::Models::GameContentTypes;

// The turns of the first level of the real game, as the player sees them.
class TurnTest : public GameFixture {
protected:
    void SetUp() override {
        // A fatal failure inside a helper only leaves that helper. The macro passes it on, so
        // SetUp stops too and the test body, which dereferences Level(), is not run.
        ASSERT_NO_FATAL_FAILURE(StartInTheFirstLevel());
    }
    static std::string LiveCamera() {
        // There may be no live virtual camera, hence the check before its object is asked for its
        // name.
        Engine::VirtualCamera* live = Engine::VirtualCamera::Live();
        return live ? live->GetGameObject().Name() : "";
    }
    static float Distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b); }
};

TEST_F(TurnTest, ALoadedLevelStartsWithThePlayersTurnOnTheMarksAndTheBarASecondLater) {
    LevelBehaviour& level = *Level();
    const Engine::GameObject& powerBar = level.PowerBar()->GetGameObject();
    EXPECT_TRUE(level.Order().IsPlayerOrder());
    EXPECT_EQ(LiveCamera(), "PlayerCamera");
    EXPECT_LT(Distance(level.Player()->GetTransform().Position(), {0.0f, 0.0f, 0.8f}), 1e-4f);
    EXPECT_LT(Distance(level.Bot()->GetTransform().Position(), level.Order().TargetBotPosition()),
              1e-4f);
    // The gauge stands above the bot's mark, hidden until the player attacks.
    EXPECT_FALSE(powerBar.ActiveSelf());
    // The gauge shares x and z with the bot's mark and differs only in height, so a moved mark has
    // to take the gauge along.
    const glm::vec3 bar = powerBar.GetTransform().Position();
    EXPECT_FLOAT_EQ(bar.x, level.Order().TargetBotPosition().x);
    EXPECT_FLOAT_EQ(bar.z, level.Order().TargetBotPosition().z);
    // Over the fighters' heads (a fighter stands 1.8 m tall).
    EXPECT_GT(bar.y, 2.0f);
    EXPECT_EQ(level.Player()->Health, level.PlayerHealth());
    EXPECT_EQ(level.Bot()->Health, level.BotHealth());

    // The bar comes one second of real time after the turn began, with three moves.
    ASSERT_TRUE(RunUntil([&] { return ActivePanel() == GameContentTypes::InGamePanel; }, 1.0));
    // The panel shows before its move buttons do. Without this check, buttons that came up
    // together with the panel would also pass the wait below.
    EXPECT_TRUE(ShownMoveButtons().empty());
    ASSERT_TRUE(RunUntil([&] { return !ShownMoveButtons().empty(); }, 1.5));
    EXPECT_EQ(ShownMoveButtons().size(), 3u);
}

TEST_F(TurnTest, ThePlayersBlowComesFromTheGaugeAndTheBotAnswersFromItsOwnRange) {
    LevelBehaviour& level = *Level();
    std::vector<std::pair<std::string, int>> blows;
    const int botStart = level.Bot()->Health;
    const int playerStart = level.Player()->Health;
    std::optional<Game::Scripts::Models::SkillType> botMove;
    // Registered before the player's turn so that the bot's choice cannot be missed. The camera is
    // checked inside the handler because it has to be the opponent's at the very moment of
    // choosing, not some frames later.
    BotBehaviour::SkillTypeSelected.Add([&](Game::Scripts::Models::SkillType move) {
        botMove = move;
        EXPECT_EQ(LiveCamera(), "OpponentCamera");
    });

    ASSERT_TRUE(PlayerTurn().has_value());
    const int playerBlow = botStart - level.Bot()->Health;
    EXPECT_GE(playerBlow, level.PlayerMinAttackDamage());
    EXPECT_LE(playerBlow, level.PlayerMaxAttackDamage());
    EXPECT_TRUE(level.Player()->SelectedSkillType.has_value());

    // The bot's turn after the victim is up again: its move, then its damage.
    ASSERT_TRUE(RunUntil([&] { return botMove.has_value(); }, 10.0));
    // Choosing a move costs nothing yet; the damage follows within the next second.
    EXPECT_EQ(level.Player()->Health, playerStart);
    ASSERT_TRUE(RunUntil([&] { return level.Player()->Health < playerStart; }, 1.0));
    const int botBlow = playerStart - level.Player()->Health;
    // The two ranges end differently: the player's blow may reach its maximum, the bot's stays
    // below it. With a range of 10 to 30 the player could deal 30, the bot at most 29.
    EXPECT_GE(botBlow, level.BotMinAttackDamage());
    EXPECT_LT(botBlow, level.BotMaxAttackDamage());
    EXPECT_EQ(level.Bot()->SelectedSkillType, botMove);
    // Back to the player, on the marks again.
    ASSERT_TRUE(RunUntil([&] { return level.Order().IsPlayerOrder(); }, 10.0));
    EXPECT_EQ(LiveCamera(), "PlayerCamera");
    // A move slides the bot off its mark, so it has to be back there before the next turn.
    EXPECT_LT(Distance(level.Bot()->GetTransform().Position(), level.Order().TargetBotPosition()),
              1e-4f);
}

TEST_F(TurnTest, ABlowLargerThanTheHealthLeftStopsAtZeroAndTheFightEnds) {
    LevelBehaviour& level = *Level();
    // Few enough points for a blow to overshoot: 10 damage would leave -7 if health did not stop
    // at zero.
    level.Bot()->Health = 3;
    ASSERT_TRUE(PlayerTurn().has_value());
    EXPECT_EQ(level.Bot()->Health, 0);
    ASSERT_TRUE(RunUntil([&] { return !results.empty(); }, 10.0));
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(TurnTest, WhileAnotherPanelShowsTheFightGoesOnWithoutItsHud) {
    LevelBehaviour& level = *Level();
    const int playerStart = level.Player()->Health;
    ASSERT_TRUE(PlayerTurn().has_value());
    // Changed between the player's blow and the bot's answer, so the rest of the round runs under
    // the other panel.
    BrixelNavigation::Nav::Panel()->ChangePanel(GameContentTypes::LoadingPanel);
    ASSERT_TRUE(RunUntil([&] { return ActivePanel() == GameContentTypes::LoadingPanel; }, 1.0));
    ASSERT_TRUE(RunUntil([&] { return level.Player()->Health < playerStart; }, 10.0));
    ASSERT_TRUE(RunUntil([&] { return level.Order().IsPlayerOrder(); }, 10.0));
    // The move buttons normally come one second after the turn begins. After 1.5 s they would be
    // showing, so an earlier check could pass without proving anything.
    RunFor(1.5, Fps);
    EXPECT_TRUE(ShownMoveButtons().empty());
    EXPECT_EQ(GameErrors(), "");
}

}  // namespace
}  // namespace MatchTests
