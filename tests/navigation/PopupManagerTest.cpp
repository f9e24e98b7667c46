/*
 * Checks in which order waiting popups open and what can hold them back. Register puts a record in
 * a list, and a routine opens an entry when no popup is active, the ShouldOpenPopup switch is on,
 * the active panel admits the type and that panel's entrance animations have ended. A forced
 * record skips only the question of the panel. After each close the manager waits one fixed step
 * and looks again; if the list is empty it raises AllPopupsClosed. Most tests therefore register,
 * run a frame, then close and step in turn.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "foundation/coroutine/CoroutineController.h"
#include "navigation/Nav.h"
#include "navigation/support/NavigationFixture.h"
#include "navigation/support/Press.h"
#include "navigation/support/TestViews.h"

namespace {

using BrixelNavigation::PopupManager;
using BrixelNavigation::Models::NavigationType;
using BrixelNavigation::Models::PopupParams;
using Engine::LogChannel;
using NavigationTests::TestPanel;
using NavigationTests::TestPopup;

// Popups A to E, X and Y over a "Game" panel, with the opens written down in order.
class PopupManagerTest : public NavigationTests::NavigationFixture {
protected:
    PopupManagerTest() {
        for (const char* type : {"A", "B", "C", "D", "E", "X", "Y"}) {
            nav.AddPopup<TestPopup>(type);
        }
        nav.AddPanel<TestPanel>("Game");
        nav.AddPanel<TestPanel>("Menu");
        // Opening gives the order in which the popups come up. The "Game" panel is opened last and
        // stays active, since several tests tie their rules to it by name.
        nav.popups.Opening.Add([this](std::string type) { opened.push_back(type); });
        nav.popups.AllPopupsClosed.Add([this] { ++allClosed; });
        nav.popups.IncomingPopupScreen.Add([this] { ++incoming; });
        nav.panels.Open("Game");
    }

    std::string Active() const {
        return nav.popups.ActiveView ? nav.popups.ActiveView->ContentType : "";
    }

    // Closes the active popup at once and lets the manager look for the next one.
    void CloseActiveAndWait() {
        // CloseNow plays no closing animation, so a single fixed step is enough for the next popup
        // to open. Close would need the time of the animation as well.
        nav.popups.CloseNow();
        RunFixedStep();
    }

    // The third argument forces the popup. Although the type is Queue, a forced record goes ahead
    // of entries that are already waiting.
    std::shared_ptr<PopupParams> Force(const std::string& type) {
        return std::make_shared<PopupParams>(type, NavigationType::Queue, true, true);
    }

    std::vector<std::string> opened;
    int allClosed = 0;
    int incoming = 0;
};

TEST_F(PopupManagerTest, QueueEntriesOpenInTurnAndTheEmptyListIsReported) {
    nav.popups.Register("A", NavigationType::Queue);
    RunFrames(1);
    EXPECT_EQ(Active(), "A");
    nav.popups.Register("B", NavigationType::Queue);
    nav.popups.Register("C", NavigationType::Queue);
    RunFor(1.0);
    EXPECT_EQ(Active(), "A");  // one at a time

    CloseActiveAndWait();
    EXPECT_EQ(Active(), "B");
    CloseActiveAndWait();
    EXPECT_EQ(Active(), "C");
    // Closing "A" and "B" does not count, because each time another entry was still waiting.
    EXPECT_EQ(allClosed, 0);
    CloseActiveAndWait();
    EXPECT_EQ(Active(), "");
    EXPECT_EQ(allClosed, 1);
    EXPECT_EQ(opened, (std::vector<std::string>{"A", "B", "C"}));
    // This counts accepted requests, not opened popups; a refused duplicate adds nothing.
    EXPECT_EQ(incoming, 3);
}

TEST_F(PopupManagerTest, StackEntriesGoAheadOfQueueEntries) {
    nav.popups.Register("A", NavigationType::Queue);
    RunFrames(1);
    nav.popups.Register("B", NavigationType::Queue);
    // A Stack entry goes to the front. With "B" waiting, "C" gives C, B and then "D" gives D, C,
    // B, so the last one stacked opens first.
    nav.popups.Register("C", NavigationType::Stack);
    nav.popups.Register("D", NavigationType::Stack);
    CloseActiveAndWait();
    CloseActiveAndWait();
    CloseActiveAndWait();
    EXPECT_EQ(opened, (std::vector<std::string>{"A", "D", "C", "B"}));
}

TEST_F(PopupManagerTest, APanelInTheTableAdmitsOnlyItsListedPopups) {
    // Despite the name of the table, an entry lists the popups that the panel lets through. A
    // panel without an entry, like "Game" in the other tests, lets all of them through.
    nav.popups.PanelBlackList().Set("Game", PopupManager::ListContainer({"X"}));
    auto y = std::make_shared<PopupParams>("Y", NavigationType::Queue, false, true);
    nav.popups.Register(y);
    RunFor(0.5);
    EXPECT_EQ(Active(), "");
    EXPECT_TRUE(nav.popups.ExistsInQueue("Y"));
    EXPECT_EQ(y->NavigationType(), NavigationType::Stack);  // the caller's record is changed

    // "X" is queued behind "Y" and still opens, so a blocked entry does not hold up those that are
    // admitted.
    nav.popups.Register("X", NavigationType::Queue);
    RunFrames(2);
    EXPECT_EQ(Active(), "X");
    EXPECT_TRUE(nav.popups.ExistsInQueue("Y"));
}

TEST_F(PopupManagerTest, ABlockedPopupOpensOnceAPanelThatAdmitsItReportsItsOpen) {
    // This panel class reports its own opening, and that report makes the manager look at the list
    // again. "Lobby" has no entry in the table, so "Y" is admitted there.
    nav.AddPanel<NavigationTests::ReportingPanel>("Lobby");
    nav.popups.PanelBlackList().Set("Game", PopupManager::ListContainer({"X"}));
    nav.popups.Register("Y", NavigationType::Queue);
    RunFor(0.5);
    EXPECT_EQ(Active(), "");
    nav.panels.ChangePanel("Lobby");
    RunFixedStep();
    RunFrames(2);
    EXPECT_EQ(Active(), "Y");
}

TEST_F(PopupManagerTest, ForceShownPopupOpensOnABlockingPanelButAfterTheActivePopup) {
    nav.popups.PanelBlackList().Set("Game", PopupManager::ListContainer({"X"}));
    nav.popups.Register("X", NavigationType::Queue);
    RunFrames(1);
    ASSERT_EQ(Active(), "X");
    // Forcing gets "Y" past the panel's list, but it still has to wait until "X" has closed.
    nav.popups.Register(Force("Y"));
    RunFor(0.5);
    EXPECT_EQ(Active(), "X");
    CloseActiveAndWait();
    EXPECT_EQ(Active(), "Y");
}

TEST_F(PopupManagerTest, TheSwitchHoldsEveryPopupBackUntilItTurnsOn) {
    nav.popups.ShouldOpenPopup = false;
    nav.popups.Register("A", NavigationType::Queue);
    // Even a forced popup waits for the switch, though it then opens before "A", which was
    // registered earlier.
    nav.popups.Register(Force("B"));
    RunFor(1.0);
    EXPECT_EQ(Active(), "");
    EXPECT_FALSE(nav.popups.IsQueueStackEmpty());
    nav.popups.ShouldOpenPopup = true;
    RunFrames(2);
    EXPECT_EQ(Active(), "B");
    CloseActiveAndWait();
    EXPECT_EQ(Active(), "A");
}

TEST_F(PopupManagerTest, ANoDuplicatePopupWaitsOnceOthersMayWaitTwice) {
    nav.popups.NoDuplicateList().List = {"D"};
    nav.popups.ShouldOpenPopup = false;
    nav.popups.Register("D", NavigationType::Queue);
    // The second "D" is dropped at once, before any frame runs, so the count of incoming popups
    // stays at 1. "E" is not in the list and both its entries are kept.
    nav.popups.Register("D", NavigationType::Queue);
    EXPECT_TRUE(logs.Contains(LogChannel::Error,
                              "Same content with type D exists in queue. Discarding..."));
    EXPECT_EQ(incoming, 1);
    nav.popups.Register("E", NavigationType::Queue);
    nav.popups.Register("E", NavigationType::Queue);
    nav.popups.ShouldOpenPopup = true;
    RunFrames(2);
    CloseActiveAndWait();
    CloseActiveAndWait();
    CloseActiveAndWait();
    EXPECT_EQ(opened, (std::vector<std::string>{"E", "E", "D"}));
    EXPECT_EQ(allClosed, 1);

    nav.popups.Register("D", NavigationType::Queue);
    RunFrames(1);
    nav.popups.Register("D", NavigationType::Queue);  // while D is open
    // The first refusal came from a waiting "D", the second from an open one: being on screen
    // counts as a duplicate too. The "D" registered in between was accepted, as none was left by
    // then.
    EXPECT_EQ(logs.Count(LogChannel::Error, "Same content with type D exists in queue"), 2u);
}

TEST_F(PopupManagerTest, RestoreReopensWithTheLastRecordAndPassesTheArgument) {
    TestPopup& a = *dynamic_cast<TestPopup*>(nav.popups.GetPopupView("A"));
    auto params = std::make_shared<PopupParams>("A", NavigationType::Queue, false, true);
    int closes = 0;
    params->SetCloseCallback([&closes](bool) { ++closes; });
    nav.popups.Register(params);
    RunFrames(1);
    CloseActiveAndWait();
    EXPECT_EQ(closes, 1);

    // "B" is registered as a type but was never opened, so there is no record to open it with
    // again.
    EXPECT_FALSE(nav.popups.Restore("B", std::any(1)));
    EXPECT_TRUE(
        logs.Contains(LogChannel::Error,
                      "ATTEMPTED TO RESTORE A POPUP NEVER OPENED BEFORE! THIS IS NOT ALLOWED!"));

    nav.popups.Register("C", NavigationType::Stack);
    EXPECT_TRUE(nav.popups.Restore("A", std::any(42)));
    RunFrames(1);
    EXPECT_EQ(Active(), "A");  // ahead of C
    // The same record is used again, not a copy, which is why its close callback runs a second
    // time below.
    EXPECT_EQ(a.Params(), params);
    // A single entry shows that the ordinary first opening did not go through the restore step.
    ASSERT_EQ(a.RestoreArguments.size(), 1u);
    EXPECT_EQ(std::any_cast<int>(a.RestoreArguments[0]), 42);
    CloseActiveAndWait();
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(Active(), "C");
}

TEST_F(PopupManagerTest, PopupsWaitForThePanelsEntranceAnimations) {
    auto& animated = nav.AddPanel<NavigationTests::AnimatedPanel>("Intro");
    nav.panels.ChangePanel("Intro");
    // ChangePanel has closed "Game" and opens "Intro" a fixed step later. Without this step "A"
    // would be registered while no panel is active.
    RunFixedStep();
    nav.popups.Register("A", NavigationType::Queue);
    RunFor(0.5);
    EXPECT_EQ(Active(), "");
    // The flag is set before the event is raised, so a handler that asks the panel finds it
    // finished.
    animated.Finished = true;
    animated.AllAnimationsFinished().Invoke(false);
    RunFrames(2);
    EXPECT_EQ(Active(), "A");
}

TEST_F(PopupManagerTest, MistakenCallsAreLoggedAndChangeNothing) {
    nav.popups.Register("A", NavigationType::Queue);
    RunFrames(1);
    // A close by name acts only if that popup is the active one. Both forms log the same warning,
    // hence the count of 2.
    nav.popups.Close("B");
    nav.popups.CloseNow("B");
    EXPECT_EQ(logs.Count(LogChannel::Warning, "[PopupManager] : Popup is NOT active: B"), 2u);
    EXPECT_EQ(Active(), "A");
    nav.popups.Close("A");
    // Close by name plays the closing animation, so it needs time where CloseNow would not.
    RunFor(0.3);
    EXPECT_EQ(Active(), "");

    logs.Clear();
    nav.popups.CloseButtonClicked();
    EXPECT_TRUE(logs.Contains(LogChannel::Error, "ActivePopupView is NULL!"));

    // An unregistered type is consumed; the next request opens normally.
    nav.popups.Register("Missing", NavigationType::Queue);
    RunFrames(2);
    EXPECT_TRUE(logs.Contains(LogChannel::Error, "Content Definition could NOT be found!"));
    EXPECT_TRUE(nav.popups.IsQueueStackEmpty());
    nav.popups.Register("B", NavigationType::Queue);
    RunFrames(1);
    EXPECT_EQ(Active(), "B");
}

TEST_F(PopupManagerTest, ASceneChangeEndsTheRoutinesOfTheGoneManager) {
    nav.popups.ShouldOpenPopup = false;
    nav.popups.Register("A", NavigationType::Queue);
    scene().UnloadNonPersistent();  // before the routine's first step
    RunFrames(3);
    EXPECT_EQ(BrixelNavigation::Nav::Popup(), nullptr);
    // The list of coroutines is static and outlives the scene, so a routine left behind by the
    // destroyed manager would still be in it.
    EXPECT_TRUE(BrixelCoroutine::CoroutineController::Coroutines.empty());
}

TEST_F(PopupManagerTest, ClosingThroughTheButtonMovesTheListOn) {
    nav.popups.Register("A", NavigationType::Queue);
    nav.popups.Register("B", NavigationType::Queue);
    // Lets "A" finish its entrance, so that its close button can be pressed.
    RunFor(0.4);
    TestPopup& a = *dynamic_cast<TestPopup*>(nav.popups.GetPopupView("A"));
    NavigationTests::Press(*a.CloseButton);
    // The scale-out takes 0.2 s; the rest covers the fixed step and the opening of "B". This is
    // the path a player takes, through the button and the animation, not the shortcut of CloseNow.
    RunFor(0.2 + 0.1);
    EXPECT_EQ(Active(), "B");
}

}  // namespace
