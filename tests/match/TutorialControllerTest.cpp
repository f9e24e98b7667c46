/*
 * Tests the controller that shows one tutorial hint at a time, animates its hand and closes it on
 * the matching gesture or on request. A test plays a hint, runs engine time, then looks at the
 * hand's scale or position, the label and the completion callback. Closing happens at a check made
 * on a later frame, so a frame is run after a tap or a stop before the result is read. The last
 * tests go through the power gauge and the saved player stats, which decide whether an attack
 * brings up the hint.
 */
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/RectTransform.h"
#include "engine/log/LogChannel.h"
#include "engine/ui/Text.h"
#include "match/support/GaugeFixture.h"
#include "match/utility/tutorials/TutorialController.h"
#include "player_state/game/PlayerData.h"
#include "player_state/jexstats/PlayerStats.h"
#include "support/Tap.h"

namespace MatchTests {
namespace {

using Game::Scripts::Utility::Tutorials::TutorialController;
using Game::Scripts::Utility::Tutorials::TutorialType;

class TutorialTest : public GaugeFixture {
protected:
    void SetUp() override {
        LoadMatchScene();
        Input().Toggle(true);
    }

    TutorialController& Tutorials() { return *TutorialController::Instance(); }
    // The hints' parts, found whether they show or not.
    Engine::GameObject& Hint(const std::string& name) {
        for (Engine::Transform* child : Object("HintCanvas").GetTransform().Children()) {
            if (child->GetGameObject().Name() == name) {
                return child->GetGameObject();
            }
        }
        ADD_FAILURE() << "no hint " << name;
        return Object("HintCanvas");
    }
    Engine::RectTransform& Hand(const std::string& hint) {
        // The order of the children matters: the first is the animated hand, the second, read by
        // Label, holds the text.
        return *Hint(hint).GetTransform().GetChild(0)->GetGameObject().GetRectTransform();
    }
    std::string Label(const std::string& hint) {
        return Hint(hint)
            .GetTransform()
            .GetChild(1)
            ->GetGameObject()
            .GetComponent<Engine::Ui::Text>()
            ->GetText();
    }
    void TapScreen() { TestSupport::Tap(*Object("RaycastCatcher").GetRectTransform()); }
};

TEST_F(TutorialTest, APressClosesThePlayingTapHint) {
    int completions = 0;
    Tutorials().Play(TutorialType::Tap, [&] { ++completions; });
    EXPECT_TRUE(Shown("TapHint"));
    RunFor(0.3);
    EXPECT_LT(Hand("TapHint").LocalScale().x, 0.99f);  // pulsing

    TapScreen();
    // The tap alone does not close the hint; the next frame does.
    RunFrames(1);
    EXPECT_FALSE(Shown("TapHint"));
    // Closing puts the hand back to full size, wherever in the pulse it was.
    EXPECT_EQ(Hand("TapHint").LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tutorials().ActiveTutorial(), nullptr);
    RunFor(1.0);
    EXPECT_EQ(Hand("TapHint").LocalScale(), glm::vec3(1.0f));  // the pulse is gone
}

TEST_F(TutorialTest, OnlyOneHintPlaysAtATime) {
    Tutorials().Play(TutorialType::Tap);
    Tutorials().Play(TutorialType::Tap);
    Tutorials().Play(TutorialType::Drag);
    // Two of the three calls come while a hint is playing, and a repeat of the same type is
    // refused like a different one.
    EXPECT_EQ(
        logs.Count(Engine::LogChannel::Error, "There is a tutorial which is currently running!"),
        2u);
    EXPECT_TRUE(Shown("TapHint"));
    EXPECT_FALSE(Shown("DragHint"));
    RunFrames(5);
    EXPECT_TRUE(Shown("TapHint"));
}

TEST_F(TutorialTest, AMissingHintIsReportedAndNothingChanges) {
    // 7 is not one of the named types, so the message shows the number; for a known type it shows
    // the name, as with Drag below.
    Tutorials().Play(static_cast<TutorialType>(7));
    EXPECT_TRUE(logs.Contains(Engine::LogChannel::Error, "There is not a tutorial with type: 7"));
    scene().Destroy(Hint("DragHint"));
    // Gives the destroyed hint a frame to go away before it is asked for.
    RunFrames(1);
    Tutorials().Play(TutorialType::Drag);
    EXPECT_TRUE(
        logs.Contains(Engine::LogChannel::Error, "There is not a tutorial with type: Drag"));
    EXPECT_EQ(Tutorials().ActiveTutorial(), nullptr);
    // A failed Play must not leave the controller busy, so the next one has to work.
    Tutorials().Play(TutorialType::Tap);
    EXPECT_TRUE(Shown("TapHint"));
}

TEST_F(TutorialTest, StoppingClosesTheHintAtTheNextCheckAndWarnsWhenIdle) {
    Tutorials().StopActiveTutorial();
    EXPECT_TRUE(logs.Contains(Engine::LogChannel::Warning, "There is not an active tutorial!"));

    bool completed = false;
    Tutorials().Play(TutorialType::Drag, [&] { completed = true; });
    RunFor(0.3);
    Tutorials().StopActiveTutorial();
    // Stopping is only a request: the hint stays visible until the next frame checks it.
    EXPECT_TRUE(Shown("DragHint"));
    RunFrames(1);
    EXPECT_FALSE(Shown("DragHint"));
    // The completion callback runs for a stopped hint too, not just for one closed by the player's
    // gesture.
    EXPECT_TRUE(completed);
    EXPECT_EQ(Hand("DragHint").AnchoredPosition().x, 0.0f);  // the swing completed to its start
    EXPECT_EQ(Tutorials().ActiveTutorial(), nullptr);
    // Long enough for a swing that was still alive to move the hand visibly.
    RunFor(0.6);
    EXPECT_EQ(Hand("DragHint").AnchoredPosition().x, 0.0f);  // and does not start again
}

TEST_F(TutorialTest, TheEmptyTextKeepsTheLabelsOwn) {
    Tutorials().Play(TutorialType::Tap);
    EXPECT_EQ(Label("TapHint"), "Tap!");
    Tutorials().StopActiveTutorial();
    RunFrames(1);
    // The third argument replaces the text. The first call passed none, so the label kept the
    // "Tap!" it was loaded with.
    Tutorials().Play(TutorialType::Tap, {}, "Press anywhere!");
    EXPECT_EQ(Label("TapHint"), "Press anywhere!");
}

TEST_F(TutorialTest, ASpeedFactorOfTwoHalvesBothAnimations) {
    constexpr double Fps = 600.0;  // fine steps, so the steep pulse is seen near its turn
    Tutorials().Play(TutorialType::Tap, {}, "", 2.0f);
    RunFor(0.2, Fps);
    // The hand shrinks from 1 to 0.6 in 0.2 s at double speed and is back at 1 after 0.4 s. At
    // normal speed each way takes 0.4 s.
    EXPECT_NEAR(Hand("TapHint").LocalScale().x, 0.6f, 0.03f);
    RunFor(0.2, Fps);
    EXPECT_NEAR(Hand("TapHint").LocalScale().x, 1.0f, 0.03f);
    Tutorials().StopActiveTutorial();
    RunFrames(1);

    Tutorials().Play(TutorialType::Drag, {}, "", 2.0f);
    // One entry for each quarter second: out to 120, back, across to -120 and back again. The
    // fifth repeats the first, which shows that the swing loops.
    const float legs[] = {120.0f, 0.0f, -120.0f, 0.0f, 120.0f};
    for (float x : legs) {
        RunFor(0.25, Fps);
        EXPECT_NEAR(Hand("DragHint").AnchoredPosition().x, x, 1.5f);
    }
}

TEST_F(TutorialTest, AtNormalSpeedThePulseAndTheSwingTakeTheirFullTime) {
    Tutorials().Play(TutorialType::Tap);
    RunFor(0.2);
    // Halfway through the 0.4 s, InExpo has covered about 3 percent of the way, so the scale is
    // near 1 - 0.4 * 0.03 = 0.99.
    EXPECT_GT(Hand("TapHint").LocalScale().x, 0.97f);  // InExpo: barely begun halfway
    Tutorials().StopActiveTutorial();
    RunFrames(1);
    Tutorials().Play(TutorialType::Drag);
    RunFor(0.25);
    // A leg of 120 takes 0.5 s at normal speed, so the hand is halfway along it.
    EXPECT_NEAR(Hand("DragHint").AnchoredPosition().x, 60.0f, 3.0f);
}

TEST_F(TutorialTest, ASpeedFactorOfZeroOrLessPlaysAtNormalSpeed) {
    // NaN is in the list because it compares false with everything: a test for "zero or less"
    // alone would let it through.
    for (float speed : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        Tutorials().Play(TutorialType::Drag, {}, "", speed);
        RunFor(0.25);
        EXPECT_NEAR(Hand("DragHint").AnchoredPosition().x, 60.0f, 3.0f) << speed;
        Tutorials().StopActiveTutorial();
        RunFrames(1);
    }
}

TEST_F(TutorialTest, OnlyADragPastTheThresholdClosesTheDragHint) {
    Tutorials().Play(TutorialType::Drag);
    Down({300, 300});
    // 5 pixels from the press is below the drag threshold of 10; the move to 340 makes it 40.
    Move({305, 300});
    RunFrames(5);
    EXPECT_TRUE(Shown("DragHint"));
    Move({340, 300});
    RunFrames(5);
    EXPECT_FALSE(Shown("DragHint"));
    EXPECT_EQ(Tutorials().ActiveTutorial(), nullptr);
    Up({340, 300});
}

// The game's one hint: on the player's first attack of the very first game.
class FirstGameHintTest : public TutorialTest {
protected:
    // Replaces the parent's SetUp without calling it, so it neither loads the match scene nor
    // switches input on itself. The stats have to be ready before the first attack, which depends
    // on them.
    void SetUp() override {
        Plugins::JexStats::PlayerStats::Initialize(Game::Scripts::Models::PlayerData::Stats());
    }
    void Attack(int& delivered) {
        gauge->ExecuteTapTiming([&delivered](int) { ++delivered; });
    }
};

TEST_F(FirstGameHintTest, ShowsTheTapHintOnTheFirstAttackOfTheFirstGameOnly) {
    ASSERT_NO_FATAL_FAILURE(AddGauge());
    int delivered = 0;
    Attack(delivered);
    EXPECT_TRUE(Shown("TapHint"));
    EXPECT_EQ(Label("TapHint"), "Tap to stop the arrow!");
    RunFor(0.5);
    // One tap serves both listeners: the gauge delivers its damage and the hint closes.
    TapScreen();  // stops the arrow and closes the hint
    RunFrames(1);
    EXPECT_EQ(delivered, 1);
    EXPECT_FALSE(Shown("TapHint"));

    // Waits until the gauge has hidden again. The next attack is still in the first game but is no
    // longer the first one.
    RunFor(0.5);
    Attack(delivered);
    RunFrames(2);
    EXPECT_FALSE(Shown("TapHint"));

    // Later games never show it, in this run or the next.
    Game::Scripts::Models::PlayerData::Instance().SetFirstLevelCompleted(true);
    // Writes the change out before the relaunch, so the new run can read it back.
    Plugins::JexStats::PlayerStats::SaveDirtyStats();
    Relaunch();
    UseMatchData();
    // The stats are set up again after the relaunch and before the gauge is used, as in SetUp.
    Plugins::JexStats::PlayerStats::Initialize(Game::Scripts::Models::PlayerData::Stats());
    ASSERT_NO_FATAL_FAILURE(AddGauge());
    Attack(delivered);
    RunFrames(2);
    EXPECT_FALSE(Shown("TapHint"));
    // The gauge is visible, so the attack did start and the hint is missing because of the saved
    // progress.
    EXPECT_TRUE(Shown("PowerBar"));
}

}  // namespace
}  // namespace MatchTests
