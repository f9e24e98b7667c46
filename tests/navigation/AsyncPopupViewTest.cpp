/*
 * Runs a popup whose content arrives late through the popup manager, and checks what is on screen
 * while it loads, once it is ready, and when the wait ends first. The tests register a record for
 * "Reward", step frames, and set ContentReady to let the content routine finish. Two kinds of time
 * are kept apart: RunFor moves the frames and animations, while the wait limit is measured on
 * UtcClock, which the tests advance by hand. A limit therefore runs out only when the clock has
 * moved and frames have run afterwards to notice it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/coroutine/CoroutineController.h"
#include "navigation/models/AsyncPopupParams.h"
#include "navigation/support/NavigationFixture.h"
#include "navigation/support/Press.h"
#include "navigation/support/TestViews.h"

namespace {

using BrixelNavigation::Models::AsyncPopupParams;
using BrixelNavigation::Models::NavigationType;
using BrixelNavigation::Models::PopupParams;
using Engine::LogChannel;
using NavigationTests::TestAsyncPopup;
using NavigationTests::TestOverlay;
using NavigationTests::TestPopup;

class AsyncPopupViewTest : public NavigationTests::NavigationFixture {
protected:
    AsyncPopupViewTest()
        : popup(nav.AddPopup<TestAsyncPopup>("Reward")),
          loading(nav.AddOverlay<TestOverlay>("LoadingOverlay", false)) {
        nav.AddPopup<TestPopup>("Next");
        NavigationFixture::Record(nav.popups, "popups");
    }

    std::string ActiveOverlay() const {
        return nav.overlays.ActiveView ? nav.overlays.ActiveView->ContentType : "";
    }
    bool Shown() const { return popup.GetGameObject().ActiveSelf(); }

    // Each call makes a new record. The third argument asks for the loading overlay; the last test
    // passes false there and none appears. A limit of -1 means no limit, whereas 0 is a real limit
    // that runs out almost at once.
    std::shared_ptr<AsyncPopupParams> Timed(int seconds) {
        return std::make_shared<AsyncPopupParams>("Reward", seconds, true, "",
                                                  NavigationType::Queue, nullptr, false);
    }

    TestAsyncPopup& popup;
    TestOverlay& loading;
};

TEST_F(AsyncPopupViewTest, PlainRecordIsWrappedWithoutLimitOrCallbacksBehindTheLoadingOverlay) {
    // This is the base record type, without a wait time, so the view has to build an
    // AsyncPopupParams of its own around it.
    auto plain = std::make_shared<PopupParams>("Reward", NavigationType::Queue, false, true);
    int closes = 0;
    plain->SetCloseCallback([&closes](bool) { ++closes; });
    nav.popups.Register(plain);
    RunFrames(1);
    EXPECT_EQ(nav.popups.ActiveView, &popup);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(ActiveOverlay(), "LoadingOverlay");
    ASSERT_EQ(popup.ConditionArguments.size(), 1u);
    // The condition check is handed the async record that was registered. A plain one does not
    // qualify, so it gets null, and an override has to cope with that.
    EXPECT_EQ(popup.ConditionArguments[0], nullptr);
    ASSERT_NE(popup.PopupParams, nullptr);
    EXPECT_NE(popup.PopupParams, plain);
    EXPECT_EQ(popup.PopupParams->WaitTimeInSeconds, -1);

    RunFor(5.0);
    EXPECT_FALSE(Shown());  // no time limit: it keeps loading
    popup.ContentReady = true;
    RunFrames(2);
    EXPECT_EQ(ActiveOverlay(), "");
    EXPECT_TRUE(Shown());
    // Lets the entrance animation end, since the close button is pressed next.
    RunFor(0.35);
    EXPECT_TRUE(popup.CloseButton->GetGameObject().ActiveSelf());
    NavigationTests::Press(*popup.CloseButton);
    RunFor(0.25);
    EXPECT_EQ(nav.popups.ActiveView, nullptr);
    EXPECT_EQ(closes, 0);  // the plain record's callbacks are lost in the wrap
}

TEST_F(AsyncPopupViewTest, ContentNotReadyInTimeClosesThePopupUnseen) {
    Engine::UtcClock::SetFixed(
        Engine::DateTime(2026, 12, 24, 12, 0, 0, 0, Engine::DateTimeKind::Utc));
    nav.popups.Register(Timed(2));
    nav.popups.Register("Next", NavigationType::Queue);
    RunFor(1.0);
    EXPECT_EQ(ActiveOverlay(), "LoadingOverlay");
    // The limit is 2 s and the clock now stands exactly 2 s after the opening. The comparison is
    // strict, so the checks made in the next 0.2 s leave the popup alone; the extra 0.01 s puts it
    // over.
    Engine::UtcClock::Advance(2.0);
    RunFor(0.2);
    EXPECT_FALSE(logs.Contains(LogChannel::Info, "Waiting timer has finished. Closing popup!"));
    Engine::UtcClock::Advance(0.01);
    RunFor(0.15);
    EXPECT_TRUE(logs.Contains(LogChannel::Info,
                              "[AsyncPopupView] : Waiting timer has finished. Closing popup!"));
    EXPECT_EQ(ActiveOverlay(), "");
    RunFor(0.25);
    popup.ContentReady = true;  // too late: the content routine was stopped
    RunFixedStep();
    RunFrames(2);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(nav.popups.ActiveView->ContentType, "Next");
    // A popup that was never shown raises Closed without a matching Opened, so listeners cannot
    // count on the two coming in pairs.
    EXPECT_EQ(std::count(events.begin(), events.end(), "popups.Opened:Reward"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "popups.Closed:Reward"), 1);
}

TEST_F(AsyncPopupViewTest, ClosedAtOnceWhileLoadingItStaysClosedWhenTheContentIsReady) {
    nav.popups.Register(Timed(-1));
    RunFrames(1);
    ASSERT_EQ(ActiveOverlay(), "LoadingOverlay");
    // CloseNow skips the closing animation, so the overlay and the active view are gone when the
    // call returns, with no frame in between.
    nav.popups.CloseNow();
    EXPECT_EQ(ActiveOverlay(), "");
    EXPECT_EQ(nav.popups.ActiveView, nullptr);
    popup.ContentReady = true;
    RunFor(1.0);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(ActiveOverlay(), "");
}

TEST_F(AsyncPopupViewTest, ASceneChangeWhileLoadingEndsTheTimerAndTheContentRoutine) {
    nav.popups.Register(Timed(1));
    RunFrames(1);
    scene().UnloadNonPersistent();
    // Puts the clock well past the 1 s limit, so a timer that had outlived its view would have
    // reason to act during the next second.
    Engine::UtcClock::Advance(5.0);
    RunFor(1.0);
    EXPECT_TRUE(BrixelCoroutine::CoroutineController::Coroutines.empty());
}

TEST_F(AsyncPopupViewTest, ZeroWaitClosesOnTheFirstCheckAfterTheOpenInstant) {
    nav.popups.Register(Timed(0));
    RunFrames(1);
    RunFor(0.5);
    EXPECT_EQ(nav.popups.ActiveView, &popup);  // the clock has not moved past the instant
    // With a limit of 0, an elapsed time of 0 is not yet over it, but one millisecond is.
    Engine::UtcClock::Advance(0.001);
    RunFor(0.5);
    EXPECT_EQ(nav.popups.ActiveView, nullptr);
    EXPECT_FALSE(Shown());
}

TEST_F(AsyncPopupViewTest, RefusedConditionsCloseThroughTheAnimationAndTheListMovesOn) {
    popup.ConditionsHold = false;
    auto params = Timed(10);
    nav.popups.Register(params);
    nav.popups.Register("Next", NavigationType::Queue);
    RunFrames(1);
    ASSERT_EQ(popup.ConditionArguments.size(), 1u);
    EXPECT_EQ(popup.ConditionArguments[0], params);
    EXPECT_EQ(ActiveOverlay(), "");
    // The refused popup still plays its closing animation, and the next entry is looked for one
    // fixed step after that.
    RunFor(0.25);
    RunFixedStep();
    EXPECT_EQ(nav.popups.ActiveView->ContentType, "Next");
    EXPECT_FALSE(Shown());
}

TEST_F(AsyncPopupViewTest, WithoutTheLoadingOverlayTheContentShowsWhenReady) {
    auto params = std::make_shared<AsyncPopupParams>("Reward", -1, false, "", NavigationType::Queue,
                                                     nullptr, false);
    nav.popups.Register(params);
    popup.ContentReady = true;
    RunFrames(3);
    EXPECT_EQ(ActiveOverlay(), "");
    EXPECT_TRUE(Shown());
    RunFor(0.35);
    EXPECT_EQ(std::count(events.begin(), events.end(), "popups.Opened:Reward"), 1);
}

}  // namespace
