#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend/client/BrixGm.h"
#include "backend/models/PlayerProgress.h"
#include "backend/progress/BrixGmPlayerProgress.h"
#include "engine/json/Json.h"
#include "engine/settings/Settings.h"
#include "foundation/facebook/BrixFacebookController.h"
#include "foundation/facebook/IAppEventsSdk.h"
#include "match/flow/GameFixture.h"
#include "player_state/game/PlayerData.h"
#include "screens/models/GameContentTypes.h"

namespace MatchTests {
namespace {

using Game::Scripts::Models::GameContentTypes;
using Game::Scripts::Models::PlayerData;

// An app-events SDK that is ready at once and keeps the names it was sent.
class RecordingSdk : public BrixelFacebook::IAppEventsSdk {
public:
    // Keeps a reference, not a copy, so that the test can read the names after the SDK has been
    // handed over. The vector must outlive any logging.
    explicit RecordingSdk(std::vector<std::string>& events) : _events(events) {}
    bool IsInitialized() const override { return true; }
    // Completes within the call, so no frames need to pass before events can be logged.
    void Init(InitCompleteCallback onInitComplete, VisibilityCallback) override {
        onInitComplete();
    }
    void SetAdvertiserTrackingEnabled(bool) override {}
    void ActivateApp() override {}
    void LogAppEvent(std::string_view eventName, std::optional<float>,
                     const Engine::Json&) override {
        _events.emplace_back(eventName);
    }

private:
    std::vector<std::string>& _events;
};

class GameEndTest : public GameFixture {
protected:
    // The recording SDK goes in before Initialize, so that initialisation already meets it.
    // Results are watched last, when the game is online and before the first fight is played.
    void SetUp() override {
        BrixelFacebook::BrixFacebookController::SetSdk(std::make_unique<RecordingSdk>(events));
        StartGame();
        BrixelFacebook::BrixFacebookController::Initialize();
        ASSERT_TRUE(RunUntilOnline([&] { return BackendReady(); })) << Errors();
        WatchResults();
    }

    // One game decided at the first blow that lands, left through the panel.
    void PlayOneGame(bool win) {
        ASSERT_TRUE(RunUntil(
            [&] { return Level() != nullptr && ActivePanel() == GameContentTypes::InGamePanel; },
            3.0))
            << GameErrors();
        // Results of earlier games stay in the vector, so a new decision shows as growth beyond
        // this size.
        const size_t before = results.size();
        if (win) {
            // With one point of health left, the first blow to land on this fighter decides the
            // game.
            Level()->Bot()->Health = 1;
        } else {
            Level()->Player()->Health = 1;
        }
        // A turn need not decide the game, so several are allowed. PlayerTurn returns soon after
        // stopping the gauge, so the result can also arrive during the wait of the following call,
        // which then taps nothing.
        for (int turn = 0; turn < 4 && results.size() == before; ++turn) {
            PlayerTurn();
        }
        ASSERT_EQ(results.size(), before + 1);
        ASSERT_EQ(results.back(), win);
        // Returns only after the game has reported its end, so the next game does not start from
        // this one's panel.
        ASSERT_TRUE(LeaveGameOver(win ? "ClaimButton" : "RetryButton"));
    }

    int Count(const std::string& name) const {
        return static_cast<int>(std::count(events.begin(), events.end(), name));
    }

    std::vector<std::string> events;
};

TEST_F(GameEndTest, TheFirstGameLostReportsTheFirstLevelOnceKeepsTheLevelAndEachGameIsOneStep) {
    EXPECT_FALSE(PlayerData::Instance().FirstLevelCompleted());
    PlayOneGame(false);
    EXPECT_TRUE(PlayerData::Instance().FirstLevelCompleted());
    EXPECT_EQ(Count("FB_FirstLevelCompleted"), 1);
    EXPECT_EQ(PlayerData::Instance().PlayerLevel(), 1);
    PlayOneGame(true);
    PlayOneGame(false);
    // Two more games have ended by now, one of them won, and the count must still stand at one.
    EXPECT_EQ(Count("FB_FirstLevelCompleted"), 1);
    // Each game is one level step, kept for the backend until it is back.
    std::vector<std::string> steps;
    for (const auto& record : BrixelGM::BrixGm::PlayerProgress->GetPlayerProgressList()) {
        // Joins key and attempts: "L0020" with a step count of 1 becomes "L0020x1", where 002 is
        // the level and the last digit is 0 for a loss and 1 for a win.
        steps.push_back(record.Key() + "x" + std::to_string(record.stepCount));
    }
    // Level 1 lost, level 1 won, level 2 lost; "x" and the count of attempts.
    EXPECT_EQ(steps, (std::vector<std::string>{"GameStart1x1", "L0010x1", "L0011x1", "L0020x1"}));
    EXPECT_EQ(PlayerData::Instance().PlayerLevel(), 2);
    EXPECT_EQ(GameErrors(), "");
}

// From the frame the player leaves the panel, the old level and the empty world
// never show: the cover is whole at once and stays whole through the frame in
// which the next level first draws, then clears.
TEST_F(GameEndTest, TheCoverHidesTheSwitchUntilTheNextLevelHasDrawnOnce) {
    ASSERT_TRUE(RunUntil([&] { return Level() != nullptr; }, 3.0));
    const LevelBehaviour* first = Level();
    auto* crossfade = Game::Scripts::Behaviours::CrossfadeBehaviour::Instance();
    auto coverAlpha = [&] {
        return crossfade->GetGameObject().ActiveSelf() ? crossfade->Image()->Color().a : 0.0f;
    };
    PlayOneGame(false);
    EXPECT_NE(Level(), first) << "the next level is loaded in the frame the game ends";
    EXPECT_FLOAT_EQ(coverAlpha(), 1.0f);
    RunFrames(1, Fps);
    EXPECT_FLOAT_EQ(coverAlpha(), 1.0f) << "the next level's first drawn frame stays covered";
    RunFrames(1, Fps);
    EXPECT_LT(coverAlpha(), 1.0f);
    ASSERT_TRUE(RunUntil([&] { return coverAlpha() == 0.0f; }, crossfade->CrossfadeOut + 0.2));
}

TEST_F(GameEndTest, ThreeWinsGoRoundTheLevelListAndTheCoinsAddUp) {
    std::vector<std::string> played;
    int coins = PlayerData::Instance().CurrencyAmount();
    for (int game = 0; game < 4; ++game) {
        ASSERT_TRUE(RunUntil([&] { return Level() != nullptr; }, 3.0));
        played.push_back(Level()->GetGameObject().Name());
        PlayOneGame(true);
        const int now = PlayerData::Instance().CurrencyAmount();
        EXPECT_GE(now - coins, 100);
        EXPECT_LE(now - coins, 199);
        coins = now;
    }
    EXPECT_EQ(played, (std::vector<std::string>{"Level_1", "Level_2", "Level_3", "Level_4"}));
    EXPECT_EQ(PlayerData::Instance().PlayerLevel(), 5);
    // Paused, the coins reach the device.
    runtime->SendApplicationPause(true);
    EXPECT_EQ(Engine::Settings::GetInt("CurrencyAmount"), coins);
    EXPECT_EQ(Engine::Settings::GetInt("PlayerLevel"), 5);
}

// A kill at any moment after a level ends must find the payout, the level and the
// step on the device together: the coins the player saw land, the level reached,
// and a progress level that names no level the player never reached.
TEST_F(GameEndTest, ALevelsPayoutLevelAndStepAreOnTheDeviceTheMomentItEnds) {
    using BrixelGM::BrixGmPlayerProgress;
    for (bool win : {true, false, true}) {
        SCOPED_TRACE(win ? "won" : "lost");
        PlayOneGame(win);
        const PlayerData& data = PlayerData::Instance();
        EXPECT_EQ(Engine::Settings::GetInt("CurrencyAmount"), data.CurrencyAmount());
        EXPECT_EQ(Engine::Settings::GetInt("PlayerLevel"), data.PlayerLevel());
        EXPECT_EQ(Engine::Settings::GetInt(BrixGmPlayerProgress::ProgressLevel, 1),
                  data.PlayerLevel());
        EXPECT_TRUE(Engine::Settings::GetBool("FirstLevelCompleted"));
    }
    EXPECT_EQ(PlayerData::Instance().PlayerLevel(), 3);
}

// The largest level there is stays the last: a win there raises nothing (and does
// not overflow into level 1).
class GameEndAtTheLastLevelTest : public GameEndTest {
protected:
    void SetUp() override {
        Engine::Settings::SetInt("PlayerLevel", std::numeric_limits<int32_t>::max());
        GameEndTest::SetUp();
    }
};

TEST_F(GameEndAtTheLastLevelTest, AWinKeepsTheLevel) {
    PlayOneGame(true);
    EXPECT_EQ(PlayerData::Instance().PlayerLevel(), std::numeric_limits<int32_t>::max());
}

}  // namespace
}  // namespace MatchTests
