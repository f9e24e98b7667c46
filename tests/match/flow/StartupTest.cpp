/*
 * Follows the game from its start to the first level on screen, once with a backend that answers
 * after the scene has loaded and once with one that was ready before. The order under test is:
 * loading panel, game initialized, cover active, level instantiated, in-game panel, cover gone. A
 * last test covers the actions that other code hangs on that initialization and the event for
 * insufficient funds.
 */
#include <gtest/gtest.h>

#include "backend/controller/BrixGmControllerBase.h"
#include "engine/assets/Assets.h"
#include "engine/log/LogChannel.h"
#include "match/flow/CrossfadeBehaviour.h"
#include "match/flow/GameFixture.h"
#include "player_state/game/PlayerData.h"
#include "screens/models/GameContentTypes.h"
#include "screens/models/GameFlowEvents.h"

namespace MatchTests {
namespace {

using Game::Scripts::Behaviours::CrossfadeBehaviour;
using Game::Scripts::Models::GameContentTypes;

class StartupTest : public GameFixture {};

TEST_F(StartupTest, LoadingPanelWaitsForTheBackendThenTheFirstLevelLoadsBehindTheCover) {
    StartGame();
    // Before the backend has answered: the loading panel and nothing else.
    EXPECT_EQ(ActivePanel(), GameContentTypes::LoadingPanel);
    EXPECT_FALSE(GameController::Instance()->IsInitialized());
    EXPECT_EQ(Level(), nullptr);
    EXPECT_FALSE(runtime->Ui().MultiTouchEnabled());
    ASSERT_NE(CrossfadeBehaviour::Instance(), nullptr);
    EXPECT_FALSE(CrossfadeBehaviour::Instance()->GetGameObject().ActiveSelf());

    bool initializedRaised = false;
    // Added before the backend is awaited, so the event cannot slip by. The handler stores the
    // value it is given, so the later check needs the event to have come with true.
    GameController::Initialized.AddOnce([&](bool value) { initializedRaised = value; });
    ASSERT_TRUE(RunUntilOnline([&] { return BackendReady(); })) << Errors();
    ASSERT_TRUE(RunUntil([&] { return GameController::Instance()->IsInitialized(); }, 1.0));
    EXPECT_TRUE(initializedRaised);
    // The cover fades in first; the level is instantiated only when it covers.
    EXPECT_TRUE(CrossfadeBehaviour::Instance()->GetGameObject().ActiveSelf());
    EXPECT_TRUE(Logged(Engine::LogChannel::Info, "Begin TRANSITION"));
    // The waits follow the order of the transition, and each limit counts from the end of the wait
    // before it: up to 2 s for the level, 1 s more for the panel, 2 s more for the cover to go.
    ASSERT_TRUE(RunUntil([&] { return Level() != nullptr; }, 2.0));
    EXPECT_EQ(Level()->GetGameObject().Name(), "Level_1");
    ASSERT_TRUE(RunUntil([&] { return ActivePanel() == GameContentTypes::InGamePanel; }, 1.0));
    ASSERT_TRUE(RunUntil(
        [&] { return !CrossfadeBehaviour::Instance()->GetGameObject().ActiveSelf(); }, 2.0));
    EXPECT_TRUE(Logged(Engine::LogChannel::Info, "End TRANSITION"));
    EXPECT_EQ(GameErrors(), "");
}

TEST_F(StartupTest, ABackendReadyBeforeTheSceneLoadsTheFirstLevelAtOnce) {
    // Must come before LoadScene: the checks right after the load run no frame in between, so the
    // game has to find the backend ready while the scene is loading. Only the level itself needs
    // frames, as it waits for the cover.
    BrixelGM::BrixGmControllerBase::SetIsInitialized(true);
    ASSERT_TRUE(Engine::Assets::LoadScene("Scenes/Game")) << Errors();
    EXPECT_TRUE(GameController::Instance()->IsInitialized());
    EXPECT_TRUE(CrossfadeBehaviour::Instance()->GetGameObject().ActiveSelf());
    ASSERT_TRUE(RunUntil([&] { return Level() != nullptr; }, 2.0));
}

TEST_F(StartupTest, ActionsWaitingForTheGameRunOnceItIsInitializedAndAtOnceAfter) {
    StartGame();
    GameController& game = *GameController::Instance();
    int early = 0;
    // An action handed over too early is kept, not dropped or run at once. Its counter goes from 0
    // to exactly 1 on initialization, while the later action has run by the time
    // DoAfterInitialized returns.
    game.DoAfterInitialized([&] { ++early; });
    EXPECT_EQ(early, 0);
    ASSERT_TRUE(RunUntilOnline([&] { return game.IsInitialized(); })) << Errors();
    EXPECT_EQ(early, 1);
    int late = 0;
    game.DoAfterInitialized([&] { ++late; });
    EXPECT_EQ(late, 1);
    game.SetIsInitialized(true);  // no change, no event
    // A kept action is used up by its one run; setting the same state again must not repeat it.
    EXPECT_EQ(early, 1);

    int shakes = 0;
    Game::Scripts::Models::GameFlowEvents::InsufficientFundOccured.Add([&] { ++shakes; });
    game.InsufficientFunds();
    EXPECT_EQ(shakes, 1);
}

}  // namespace
}  // namespace MatchTests
