/*
 * Drives the scripted player against real screens and a real gauge, and checks what its taps
 * cause. Play alternates one look of the player with one frame, so a tap takes effect in the frame
 * that follows it. The screen tests count the moves chosen and the panels completed, the gauge
 * tests read the damage each stopped swing delivers, and the last test needs no scene because it
 * only samples the aim drawn for each level. BeginLevel draws that aim, so it precedes the attacks
 * and each reading of AimsToWin.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/game/ScriptedPlayer.h"
#include "match/support/GaugeFixture.h"
#include "navigation/Nav.h"
#include "navigation/PanelManager.h"
#include "player_state/game/PlayerData.h"
#include "screens/elements/ActionBar.h"
#include "screens/elements/SkillButton.h"
#include "screens/models/GameOverPanelParams.h"
#include "screens/models/SkillDataObject.h"
#include "screens/panels/GameOverPanel.h"
#include "screens/panels/InGamePanel.h"
#include "screens/support/ScreensFixture.h"

namespace {

using BrixelFight::ScriptedPlayer;
using BrixelNavigation::Nav;
using Game::Scripts::Models::GameOverPanelParams;
using Game::Scripts::Models::SkillDataObject;
using Game::Scripts::Models::SkillType;
using Game::Scripts::Views::Elements::ActionBar;
using Game::Scripts::Views::Elements::SkillButton;
using Game::Scripts::Views::Panels::GameOverPanel;
using Game::Scripts::Views::Panels::InGamePanel;

// A fixture where the player looks once per frame, before the frame runs, as the
// game's input phase lets it.
template <class Fixture>
class WithPlayer : public Fixture {
protected:
    // The condition is asked before each frame, so once it holds the player does not act again.
    // Without one, all the frames run.
    void Play(
        ScriptedPlayer& player, int frames,
        const std::function<bool()>& done = [] { return false; }) {
        for (int frame = 0; frame < frames && !done(); ++frame) {
            player.Act(*this->runtime);
            this->RunFrames(1);
        }
    }
};

class ScriptedPlayerOnScreens : public WithPlayer<ScreensTestSupport::ScreensFixture> {
protected:
    ScriptedPlayerOnScreens() { LoadScreens(); }

    InGamePanel& OpenHud() {
        auto* panel = dynamic_cast<InGamePanel*>(Nav::Panel()->Open("InGamePanel"));
        EXPECT_NE(panel, nullptr);
        std::vector<SkillDataObject> moves;
        // The bar gets one move for each value from 0 up to and including LastRide, with only the
        // type set.
        for (int type = 0; type <= static_cast<int>(SkillType::LastRide); ++type) {
            SkillDataObject move;
            move.Type = static_cast<SkillType>(type);
            moves.push_back(move);
        }
        panel->InitializeActionBar(moves);
        RunFrames(1);
        return *panel;
    }

    std::vector<SkillType> ShownMoves() {
        std::vector<SkillType> shown;
        for (SkillButton* button : scene().FindObjectsOfType<SkillButton>()) {
            shown.push_back(button->SkillType());
        }
        return shown;
    }
};

TEST_F(ScriptedPlayerOnScreens, TapsOneShownMoveButtonThroughThePointerPathAndNothingHidden) {
    InGamePanel& hud = OpenHud();
    std::vector<SkillType> selected;
    ActionBar::SkillTypeSelected.Add([&](SkillType type) { selected.push_back(type); });
    ScriptedPlayer player(5, 1.0);

    // The bar is hidden until the player's turn: nothing to tap.
    Play(player, 20);
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(player.MoveTaps(), 0);

    for (int turn = 0; turn < 4; ++turn) {
        // The first turn has no earlier choice to pass; each later turn passes the move chosen in
        // the turn before.
        hud.ActionBarActivate(selected.empty() ? std::nullopt : std::optional(selected.back()));
        RunFrames(1);  // the row lays the shown buttons out
        // Read before the player acts, so the choice is checked against what was on offer when it
        // was made.
        const std::vector<SkillType> shown = ShownMoves();
        ASSERT_EQ(shown.size(), 3u);
        Play(player, 30);
        // Thirty frames would leave room for more taps, yet each turn must add exactly one choice.
        ASSERT_EQ(selected.size(), static_cast<size_t>(turn + 1)) << "turn " << turn;
        EXPECT_NE(std::find(shown.begin(), shown.end(), selected.back()), shown.end());
    }
    EXPECT_EQ(player.MoveTaps(), 4);
    EXPECT_EQ(player.GaugeTaps(), 0);
}

TEST_F(ScriptedPlayerOnScreens, PressesTheGameOverPanelsButtonOnceAndThePanelCompletes) {
    // A lost fight must complete and pay its coins just as a won one does.
    for (const bool isSuccess : {true, false}) {
        int completed = 0;
        Nav::Panel()->Open(
            std::make_shared<GameOverPanelParams>(isSuccess, 150, [&] { ++completed; }));
        RunFrames(1);
        ScriptedPlayer player(1, 1.0);
        // Read once the panel is open, because the stored amount carries over from the first pass
        // to the second; the 150 must then arrive while the player acts.
        const int coinsBefore = Game::Scripts::Models::PlayerData::Instance().CurrencyAmount();
        // The limit is 480 frames; a panel that never completes ends the loop and fails the count
        // below.
        Play(player, 60 * 8, [&] { return completed > 0; });
        EXPECT_EQ(completed, 1) << isSuccess;
        EXPECT_EQ(player.PanelTaps(), 1) << isSuccess;
        EXPECT_EQ(Game::Scripts::Models::PlayerData::Instance().CurrencyAmount(),
                  coinsBefore + 150);
        Nav::Panel()->Close();
        RunFrames(30);
    }
}

class ScriptedPlayerOnGauge : public WithPlayer<MatchTests::GaugeFixture> {
protected:
    void SetUp() override {
        // A fatal failure inside AddGauge leaves only that function. The macro ends SetUp too,
        // before the gauge is used.
        ASSERT_NO_FATAL_FAILURE(AddGauge());
        // The limits in the tests below follow from these bounds: 27 is within 3 of the top, where
        // the centre pays most, and 13 is within 3 of the bottom, at the edges.
        gauge->SetMaxAndMin(10, 30);
    }

    // One attack: the gauge swings until the player taps; the damage it delivered.
    std::optional<int> Attack(ScriptedPlayer& player) {
        // Stays empty if no damage arrives within the 1800 frames, which the callers treat as a
        // failure.
        std::optional<int> damage;
        gauge->ExecuteTapTiming([&](int value) { damage = value; });
        Play(player, 60 * 30, [&] { return damage.has_value(); });
        RunFrames(30);  // the gauge hides
        return damage;
    }
};

TEST_F(ScriptedPlayerOnGauge, AWinAimedLevelStopsTheArrowNearTheCentreOnEveryAttack) {
    ScriptedPlayer player(11, 1.0);
    // Called once for six attacks: the aim is drawn per level and holds for every attack in it.
    player.BeginLevel();
    ASSERT_TRUE(player.AimsToWin());
    for (int attack = 0; attack < 6; ++attack) {
        const std::optional<int> damage = Attack(player);
        ASSERT_TRUE(damage) << "attack " << attack;
        EXPECT_GE(*damage, 27) << "attack " << attack;
    }
    EXPECT_EQ(player.GaugeTaps(), 6);
}

TEST_F(ScriptedPlayerOnGauge, ALossAimedLevelStopsTheArrowNearAnEdgeOnEveryAttack) {
    ScriptedPlayer player(3, 0.0);
    player.BeginLevel();
    ASSERT_FALSE(player.AimsToWin());
    for (int attack = 0; attack < 6; ++attack) {
        const std::optional<int> damage = Attack(player);
        ASSERT_TRUE(damage) << "attack " << attack;
        EXPECT_LE(*damage, 13) << "attack " << attack;
    }
    EXPECT_EQ(player.GaugeTaps(), 6);
}

TEST(ScriptedPlayerWinRate, DrawsWinAimedLevelsAtTheAskedShareRepeatablyForASeed) {
    // Each call builds a new player, so two equal lists show that the seed and the rate alone
    // decide the draws.
    const auto aimed = [](uint32_t seed, double rate) {
        ScriptedPlayer player(seed, rate);
        std::vector<bool> levels;
        for (int level = 0; level < 400; ++level) {
            player.BeginLevel();
            levels.push_back(player.AimsToWin());
        }
        return levels;
    };
    EXPECT_EQ(aimed(9, 0.5), aimed(9, 0.5));
    const std::vector<bool> half = aimed(9, 0.5);
    const auto wins = std::count(half.begin(), half.end(), true);
    // Half of 400 is 200 with a standard deviation of 10, so these limits lie five deviations out.
    // The seed is fixed, so the count does not vary between runs.
    EXPECT_GT(wins, 150);
    EXPECT_LT(wins, 250);
    // The two ends of the range allow no exception, so a test can force the aim with 1.0 or 0.0.
    const std::vector<bool> all = aimed(4, 1.0);
    const std::vector<bool> none = aimed(4, 0.0);
    EXPECT_EQ(std::count(all.begin(), all.end(), true), 400);
    EXPECT_EQ(std::count(none.begin(), none.end(), true), 0);
}

}  // namespace
