/*
 * Plays the game-over panel and the coin counter in the loaded screens, through taps, events and
 * simulated time. A panel is opened through Nav with a record that carries the result, the score
 * and a completion callback. A tap on its button starts the score's count-down and the flight of
 * five coins; the first coin to land pays the whole score, and the completion follows the last
 * one. The counter rolls for a second to each new amount. A starting amount has to be in the
 * settings before LoadScreens, and successive RunFor calls add up to the times named in the tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/json/Culture.h"
#include "engine/random/Random.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "navigation/Nav.h"
#include "navigation/PanelManager.h"
#include "navigation/models/PanelParams.h"
#include "screens/elements/CurrencyElement.h"
#include "screens/elements/MovingCoinAnimator.h"
#include "screens/models/GameFlowEvents.h"
#include "screens/models/GameOverPanelParams.h"
#include "screens/panels/GameOverPanel.h"
#include "support/ScreensFixture.h"

namespace {

using BrixelNavigation::Nav;
using Game::Scripts::Models::GameOverPanelParams;
using Game::Scripts::Models::PlayerData;
using Game::Scripts::Views::Elements::CurrencyElement;
using Game::Scripts::Views::Panels::GameOverPanel;

constexpr const char* kPanel = "PanelManager/GameOverPanel";
constexpr const char* kCoinText = "CoinCanvas/CoinContainer/CurrencyText";

class GameOverPanelTest : public ScreensTestSupport::ScreensFixture {
protected:
    // The two button events belong to the class and not to one panel, so they can be subscribed to
    // before a panel exists.
    GameOverPanelTest() {
        GameOverPanel::NextLevelButtonClicked.Add([this] { ++nextLevel; });
        GameOverPanel::RetryButtonClicked.Add([this] { ++retry; });
    }

    // A score of -1 asks the panel to draw one itself, as the test over the seeds shows. The
    // callback only counts, which lets a test check both when the completion runs and that it runs
    // once.
    GameOverPanel& Open(bool isSuccess, int score) {
        auto* panel = dynamic_cast<GameOverPanel*>(Nav::Panel()->Open(
            std::make_shared<GameOverPanelParams>(isSuccess, score, [this] { ++completed; })));
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    std::string Score() {
        return Get<Engine::Ui::Text>(std::string(kPanel) + "/ScoreText").GetText();
    }
    std::string CoinText() { return Get<Engine::Ui::Text>(kCoinText).GetText(); }

    int completed = 0;
    int nextLevel = 0;
    int retry = 0;
};

TEST_F(GameOverPanelTest,
       AClaimCountsTheScoreDownPaysOnTheFirstCoinAndCompletesASecondAfterTheLast) {
    LoadScreens();
    Open(true, 150);
    RunFrames(1);
    EXPECT_EQ(Score(), "150");
    EXPECT_TRUE(Shown(std::string(kPanel) + "/VictoryContainer/ClaimButton"));
    EXPECT_FALSE(Shown(std::string(kPanel) + "/DefeatContainer"));
    EXPECT_EQ(CoinText(), "0");

    TapOn(std::string(kPanel) + "/VictoryContainer/ClaimButton");
    RunFor(0.5);
    // A score this small is written without a dot, so stoi reads the whole text. From 1000 on it
    // would stop at the dot and return 1.
    const int midway = std::stoi(Score());
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 150);
    RunFor(0.55);  // the count-down is over after one second
    EXPECT_EQ(Score(), "0");

    RunFor(0.6);  // 1.65 s: the first coin lands at 1.75 s
    EXPECT_EQ(PlayerData::Instance().CurrencyAmount(), 0);
    RunFor(0.15);
    // At 1.8 s the full 150 is there, not a fifth of it, although the last coin is still in the
    // air until 1.95 s.
    EXPECT_EQ(PlayerData::Instance().CurrencyAmount(), 150);

    // Five coins: the last lands at 1.95 s, the completion runs at 2.95 s.
    RunFor(1.1);  // 2.9 s
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(CoinText(), "150");  // the counter rolled up meanwhile
    RunFor(0.1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(nextLevel, 1);
    EXPECT_EQ(retry, 0);

    // The claim button stays pressed: a second tap pays nothing more.
    TapOn(std::string(kPanel) + "/VictoryContainer/ClaimButton");
    // Four seconds leave room for a complete second claim, which would take 2.95 s, so a payment
    // that was merely late would show up too.
    RunFor(4.0);
    EXPECT_EQ(PlayerData::Instance().CurrencyAmount(), 150);
    EXPECT_EQ(completed, 1);

    // Paid into the stat "CurrencyAmount" of the device's store.
    Plugins::JexStats::PlayerStats::SaveDirtyStats();
    // Saved by hand above, since a payout changes only the stat in memory until a save pass runs.
    EXPECT_EQ(Engine::Settings::GetInt("CurrencyAmount", -1), 150);
}

TEST_F(GameOverPanelTest, CoinsFlyEvenWhenTheClaimComesOnTheFrameThePanelOpens) {
    LoadScreens();
    Open(true, 150);
    // A quick player (or the autoplay) before the panel has had a frame.
    TapOn(std::string(kPanel) + "/VictoryContainer/ClaimButton");
    RunFor(0.3);
    // Coins set off 0.05 s apart, the last one at 0.25 s, so all five are out at 0.3 s.
    for (int coin = 0; coin < 5; ++coin) {
        EXPECT_TRUE(Shown(std::string(kPanel) + "/MovingCoin/Coin" + std::to_string(coin))) << coin;
    }
    RunFor(1.7);  // 2.0 s: the last coin landed at 1.95 s
    EXPECT_EQ(PlayerData::Instance().CurrencyAmount(), 150);
    EXPECT_FALSE(Shown(std::string(kPanel) + "/MovingCoin/Coin4"));
}

TEST_F(GameOverPanelTest, ADefeatPaysTheSameAndAsksForARetry) {
    Engine::Settings::SetInt("CurrencyAmount", 1000);
    LoadScreens();
    Open(false, 120);
    RunFrames(1);
    EXPECT_FALSE(Shown(std::string(kPanel) + "/VictoryContainer"));
    TapOn(std::string(kPanel) + "/DefeatContainer/RetryButton");
    // Long enough for everything the tap starts: the payment at 1.75 s, the counter's roll until
    // 2.75 s and the completion at 2.95 s.
    RunFor(3.1);
    EXPECT_EQ(PlayerData::Instance().CurrencyAmount(), 1120);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(retry, 1);
    EXPECT_EQ(nextLevel, 0);
    EXPECT_EQ(CoinText(), "1120");
}

TEST_F(GameOverPanelTest, ADrawnScoreIsAThousandOrMoreInTensWrittenWithADot) {
    LoadScreens();
    // Matches the whole text, from 1.000 to 1.990, with the final 0 standing for the steps of ten.
    const std::regex shape(R"(1\.\d\d0)");
    // Fixed seeds make the twenty draws repeatable, and the trace of a failure can be replayed
    // with the same seed.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        Engine::Random::Seed(seed);
        GameOverPanel& panel = Open(true, -1);
        const int score = panel.Record()->Score;
        EXPECT_GE(score, 1000);
        EXPECT_LE(score, 1990);
        EXPECT_EQ(score % 10, 0);
        EXPECT_TRUE(std::regex_match(Score(), shape)) << Score();
        // Rebuilds the text from the number: 1370 loses its first digit, which leaves 370, and
        // becomes 1.370.
        EXPECT_EQ(Score(), "1." + std::to_string(score).substr(1));
        Nav::Panel()->Close();
        RunFrames(1);
    }
}

TEST_F(GameOverPanelTest, AnotherRecordLeavesThePanelClosed) {
    LoadScreens();
    // The name alone leads navigation to this panel, so a plain record with the right name reaches
    // it. Open still returns the panel, but it stays hidden and keeps no record.
    auto* panel = dynamic_cast<GameOverPanel*>(Nav::Panel()->Open(
        std::make_shared<BrixelNavigation::Models::PanelParams>("GameOverPanel")));
    ASSERT_NE(panel, nullptr);
    RunFrames(1);
    EXPECT_FALSE(Shown(kPanel));
    EXPECT_EQ(panel->Record(), nullptr);
    EXPECT_TRUE(logs.Contains(Engine::LogChannel::Error,
                              "[GameOverPanel] : Game Over Panel can ONLY be opened with "
                              "GameOverPanelParams!"));
}

TEST_F(GameOverPanelTest, ThePayoutStopsAtTheLargestAmount) {
    // 2147483600 + 150 is 103 more than an int32 can hold. A plain 32-bit sum could not give the
    // right amount; the payout has to end on 2147483647, and the completion has to run all the
    // same.
    Engine::Settings::SetInt("CurrencyAmount", 2147483600);
    LoadScreens();
    Open(true, 150);
    RunFrames(1);
    TapOn(std::string(kPanel) + "/VictoryContainer/ClaimButton");
    RunFor(3.1);
    EXPECT_EQ(PlayerData::Instance().CurrencyAmount(), 2147483647);
    EXPECT_EQ(completed, 1);
}

TEST_F(GameOverPanelTest, TheCoinsFlyToWhereTheTargetWasMoved) {
    LoadScreens();
    Open(true, 100);
    RunFrames(1);
    auto& coins = Get<Game::Scripts::Views::Elements::MovingCoinAnimator>(std::string(kPanel) +
                                                                          "/MovingCoin");
    Engine::RectTransform& place = *Object("CoinCanvas/CoinLeftPlace")->GetRectTransform();
    coins.SetTargetPosition(place);
    const glm::vec2 target = Engine::Ui::Layout::ScreenPosition(place);
    EXPECT_NEAR(Engine::Ui::Layout::ScreenPosition(
                    *Object("CoinCanvas/CoinContainer/CoinIcon")->GetRectTransform())
                    .x,
                target.x, 0.01f);

    TapOn(std::string(kPanel) + "/VictoryContainer/ClaimButton");
    // Coin 0 lands at 1.75 s, so at 1.7 s it is still active and close to the moved target. The
    // 0.1 s that follow take it past the landing, where it is switched off.
    RunFor(1.7);  // coin 0 is about to land
    Engine::RectTransform& coin =
        *Object(std::string(kPanel) + "/MovingCoin/Coin0")->GetRectTransform();
    EXPECT_TRUE(coin.GetGameObject().ActiveSelf());
    EXPECT_LT(glm::distance(Engine::Ui::Layout::ScreenPosition(coin), target), 100.0f);
    RunFor(0.1);
    EXPECT_FALSE(coin.GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(coins.GetDuration(), 1.0f);
}

// Each coin rests after its spread, then bows out from the straight line to
// the counter on its way there, every other coin to the other side.
TEST_F(GameOverPanelTest, TheCoinsFlyOnArcsBowingToAlternateSides) {
    LoadScreens();
    Open(true, 100);
    RunFrames(1);
    const glm::vec2 target = Engine::Ui::Layout::ScreenPosition(
        *Object("CoinCanvas/CoinContainer/CoinIcon")->GetRectTransform());
    TapOn(std::string(kPanel) + "/VictoryContainer/ClaimButton");
    auto at = [&](int index) {
        return Engine::Ui::Layout::ScreenPosition(
            *Object(std::string(kPanel) + "/MovingCoin/Coin" + std::to_string(index))
                 ->GetRectTransform());
    };
    // At 60 frames a second this is 2.5 s: both watched coins have landed by then, and the
    // completion at 2.95 s is still to come.
    const int frames = 150;
    std::vector<glm::vec2> starts(2);
    std::vector<float> bows(2, 0.0f);
    for (int frame = 1; frame <= frames; ++frame) {
        RunFrames(1);
        const float seconds = frame / 60.0f;
        for (int i = 0; i < 2; ++i) {
            // Spread done, flight not yet begun.
            const float rest = 0.05f * static_cast<float>(i + 1) + 0.5f + 0.1f;
            // A window of half a frame to either side picks the frame nearest to the rest: frame
            // 39 at 0.65 s for coin 0 and frame 42 at 0.70 s for coin 1. The start must be noted
            // here, before the flight, as the line is measured from it.
            if (std::abs(seconds - rest) < 0.5f / 60.0f) {
                starts[i] = at(i);
            }
            // The flight begins 0.1 s after this moment of rest and takes a second. The last tenth
            // is left out, so a coin that has landed is not measured.
            if (seconds > rest + 0.1f && seconds < rest + 1.0f) {
                const glm::vec2 chord = target - starts[i];
                const glm::vec2 off = at(i) - starts[i];
                // Signed distance from the line, over the line's length.
                const float side = (chord.x * off.y - chord.y * off.x) / glm::dot(chord, chord);
                if (std::abs(side) > std::abs(bows[i])) {
                    bows[i] = side;
                }
            }
        }
    }
    EXPECT_GT(std::abs(bows[0]), 0.1f);
    EXPECT_GT(std::abs(bows[1]), 0.1f);
    // A negative product means that the two bows have opposite signs, so neighbouring coins pass
    // on different sides.
    EXPECT_LT(bows[0] * bows[1], 0.0f);
    EXPECT_EQ(completed, 0);
    RunFor(1.0);
    EXPECT_EQ(completed, 1);
}

// A coin's drawn spread sets only a side, a distance out from the area it keeps
// clear of and a height beside it: every draw, the corners and the centre among
// them, rests beside it in its lower third, within the band past its edge.
TEST(CoinSpreadTest, EveryDrawRestsBesideTheKeptClearArea) {
    using Game::Scripts::Views::Elements::MovingCoinAnimator;
    // Given as corner and size: it reaches from (-300, -100) to (300, 300), with its centre at x =
    // 0. Its lower third ends at y = -100 + 400 / 3, about 33.3.
    const Engine::Ui::Rect area{{-300.0f, -100.0f}, {600.0f, 400.0f}};
    constexpr float kBand = 60.0f;
    constexpr int kMost = MovingCoinAnimator::SpreadRadius;
    // Draws run from -kMost up to but not including kMost, hence the kMost - 1 in the right corner
    // and the open end of both loops.
    std::vector<glm::vec2> draws{{0, 0}, {-kMost, -kMost}, {kMost - 1, -kMost}, {0, -kMost}};
    for (int x = -kMost; x < kMost; x += 23) {
        for (int y = -kMost; y < kMost; y += 23) {
            draws.emplace_back(x, y);
        }
    }
    // The area grown by 60 on each side: corner (-360, -160), size (720, 520). A spot must lie in
    // this rectangle and outside the area itself.
    const Engine::Ui::Rect band{area.min - kBand, area.size + 2.0f * kBand};
    for (const glm::vec2 drawn : draws) {
        SCOPED_TRACE(testing::Message() << drawn.x << ", " << drawn.y);
        const glm::vec2 spot = MovingCoinAnimator::OutsideArea(area, drawn, kBand);
        EXPECT_FALSE(area.Contains(spot));
        EXPECT_TRUE(band.Contains(spot));
        EXPECT_GE(spot.y, area.min.y);
        EXPECT_LE(spot.y, area.min.y + area.size.y / 3.0f) << "level with the score";
        // A draw of exactly 0 counts as the right side, so the centre has a defined place as well.
        EXPECT_EQ(spot.x > area.Center().x, drawn.x >= 0) << "on the drawn side";
    }
}

class CoinCounterTest : public ScreensTestSupport::ScreensFixture {
protected:
    std::string CoinText() { return Get<Engine::Ui::Text>(kCoinText).GetText(); }
};

TEST_F(CoinCounterTest, TheCounterStartsOnTheStoredAmountAndRollsToEachChange) {
    Engine::Settings::SetInt("CurrencyAmount", 420);
    LoadScreens();
    // The stored amount stands there at once; only a later change is rolled.
    EXPECT_EQ(CoinText(), "420");

    PlayerData::Instance().SetCurrencyAmount(520);
    RunFor(0.5);
    const int midway = std::stoi(CoinText());
    EXPECT_GT(midway, 420);
    EXPECT_LT(midway, 520);
    RunFor(0.55);
    EXPECT_EQ(CoinText(), "520");
}

// The rolls run from 0 to 1 s and from 0.5 to 1.5 s, and the second does not stop the first. At
// 1.05 s the text is not yet 300; at 1.55 s the later roll has written its end value last.
TEST_F(CoinCounterTest, OverlappingRollsEndOnTheRollThatFinishesLast) {
    LoadScreens();
    PlayerData::Instance().SetCurrencyAmount(100);
    RunFor(0.5);
    PlayerData::Instance().SetCurrencyAmount(300);
    RunFor(0.55);  // the first roll has ended on 100 meanwhile
    EXPECT_NE(CoinText(), "300");
    RunFor(0.5);
    EXPECT_EQ(CoinText(), "300");
}

TEST_F(CoinCounterTest, AnUnpaidPurchaseShakesTheCounterBackToRest) {
    LoadScreens();
    Engine::RectTransform& container = *Object("CoinCanvas/CoinContainer")->GetRectTransform();
    Game::Scripts::Models::GameFlowEvents::InsufficientFundOccured.Invoke();
    RunFor(0.05);
    // The shake turns the container about the axis facing the viewer, so the roll angle is what
    // shows it.
    EXPECT_GT(std::abs(glm::roll(container.LocalRotation())), 0.01f);
    // A second one in the middle starts the shake over.
    Game::Scripts::Models::GameFlowEvents::InsufficientFundOccured.Invoke();
    RunFor(0.5);
    // An unturned quaternion has w = 1 or w = -1, and both stand for the same rotation, hence the
    // absolute value.
    EXPECT_FLOAT_EQ(std::abs(container.LocalRotation().w), 1.0f);
}

TEST_F(CoinCounterTest, ASlideToTheLeftHappensOnceAndRestsOnItsPlace) {
    LoadScreens();
    auto& counter = Get<CurrencyElement>("CoinCanvas");
    Engine::RectTransform& container = *Object("CoinCanvas/CoinContainer")->GetRectTransform();
    Engine::RectTransform& place = *Object("CoinCanvas/CoinLeftPlace")->GetRectTransform();
    const float startX = container.AnchoredPosition().x;
    counter.TweenLeftCoinView();
    // Called twice on one frame: if the slide were applied again, the container would end 600 to
    // the left and not 300.
    counter.TweenLeftCoinView();
    RunFor(0.8);
    EXPECT_FLOAT_EQ(container.AnchoredPosition().x, startX - 300.0f);
    RunFor(0.2);
    // Anchored positions depend on each object's own anchors, so the container and its place are
    // compared in screen coordinates.
    const glm::vec2 rest = Engine::Ui::Layout::ScreenPosition(place);
    EXPECT_NEAR(Engine::Ui::Layout::ScreenPosition(container).x, rest.x, 0.01f);
    // A call after the arrival has to leave the container where it rests, even with a full second
    // to move.
    counter.TweenLeftCoinView();
    RunFor(1.0);
    EXPECT_NEAR(Engine::Ui::Layout::ScreenPosition(container).x, rest.x, 0.01f);
}

}  // namespace
