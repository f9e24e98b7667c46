/*
 * Drives popup and overlay views through their managers and checks when a view is active, scaled
 * and closable, and in which order events and callbacks arrive. A test adds views to nav, opens
 * them through a manager, advances time with RunFor where an animation runs, and then reads the
 * view, the shared events list or the captured logs. The times bracket the animations: a scale-in
 * is still running 0.25 s after the open and done by 0.35 s, a scale-out still running 0.15 s
 * after the close and done by 0.25 s.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "navigation/support/NavigationFixture.h"
#include "navigation/support/Press.h"
#include "navigation/support/TestViews.h"

namespace {

using BrixelNavigation::Models::NavigationType;
using BrixelNavigation::Models::OverlayParams;
using BrixelNavigation::Models::PopupParams;
using Engine::LogChannel;
using NavigationTests::Press;
using NavigationTests::TestOverlay;
using NavigationTests::TestPopup;

class ViewsTest : public NavigationTests::NavigationFixture {
protected:
    // Dereferences the handle, so it may be used just for views that were added with a close
    // button.
    bool Shown(const Engine::Handle<Engine::Ui::Button>& button) {
        return button->GetGameObject().ActiveSelf();
    }

    // Builds a queued record whose two callbacks write into events. This overload hides the
    // fixture's own Record, which is why the tests call that one with its class name. The
    // callbacks capture the fixture and must not outlive it.
    std::shared_ptr<PopupParams> Record(const std::string& contentType) {
        auto params =
            std::make_shared<PopupParams>(contentType, NavigationType::Queue, false, true);
        params->SetOpenCallback([this] { events.push_back("open callback"); });
        params->SetCloseCallback([this](bool ok) {
            events.push_back(std::string("close callback:") + (ok ? "1" : "0"));
        });
        return params;
    }
};

TEST_F(ViewsTest, PopupShowsItsCloseButtonOnlyBetweenTheScaleInAndTheScaleOut) {
    TestPopup& popup = nav.AddPopup<TestPopup>("Shop");
    // An additional element tied to the close button, to check that both are shown and hidden
    // together.
    Engine::GameObject& extra = scene().CreateUiObject("Ribbon", &popup.GetTransform());
    popup._closeButtonElements.push_back(&extra);
    // Manager events get the prefix popups and the view's own events are added by hand below, so
    // that one list shows how the two interleave.
    NavigationFixture::Record(nav.popups, "popups");
    popup.Opening.Add([this] { events.push_back("view.Opening"); });
    popup.Opened.Add([this] { events.push_back("view.Opened"); });
    popup.Closed.Add([this](bool) { events.push_back("view.Closed"); });
    // This flag is what the close callback receives: the last expected entry is 1 here, and 0 in
    // the tests that leave it unset.
    popup.IsSuccess = true;

    RunFrames(1);  // the manager reads its canvas order on its first frame
    auto params = Record("Shop");
    ASSERT_EQ(nav.popups.Open(params), &popup);
    EXPECT_TRUE(popup.GetGameObject().ActiveSelf());
    EXPECT_FALSE(Shown(popup.CloseButton));
    EXPECT_FALSE(extra.ActiveSelf());
    EXPECT_FLOAT_EQ(popup.GetTransform().LocalScale().x, 0.3f);
    // The manager writes the order into the record as it opens: canvas order 10 plus 5 gives 15.
    // The frame run beforehand is what made the 10 known.
    EXPECT_EQ(params->SortingOrder(), NavigationTests::NavigationScene::PopupCanvasOrder + 5);

    RunFor(0.25);
    EXPECT_FALSE(Shown(popup.CloseButton));
    RunFor(0.1);
    EXPECT_TRUE(Shown(popup.CloseButton));
    EXPECT_TRUE(extra.ActiveSelf());
    EXPECT_FLOAT_EQ(popup.GetTransform().LocalScale().x, 1.0f);

    // The press hides the button and its extra element at once, before the scale-out has run, so a
    // second press finds nothing to land on.
    Press(*popup.CloseButton);
    EXPECT_FALSE(Shown(popup.CloseButton));
    EXPECT_FALSE(extra.ActiveSelf());
    EXPECT_EQ(nav.popups.ActiveView, &popup);  // active until the scale-out ends
    RunFor(0.15);
    EXPECT_TRUE(popup.GetGameObject().ActiveSelf());
    RunFor(0.1);
    EXPECT_FALSE(popup.GetGameObject().ActiveSelf());
    EXPECT_FALSE(nav.popups.ActiveView);

    // The view reports before its manager does: view.Opened precedes popups.Opened, and
    // view.Closed precedes popups.Closed. The record's callback comes last in both phases, after
    // the manager's listeners have run.
    EXPECT_EQ(events,
              (std::vector<std::string>{"popups.Opening:Shop", "popups.ActiveViewChanged:Shop",
                                        "view.Opening", "view.Opened", "popups.Opened:Shop",
                                        "open callback", "popups.Closing:Shop", "view.Closed",
                                        "popups.Closed:Shop", "close callback:1"}));
}

TEST_F(ViewsTest, ClosePopupNowSkipsTheAnimationAndStillReportsTheClose) {
    TestPopup& popup = nav.AddPopup<TestPopup>("Shop");
    nav.popups.Open(Record("Shop"));
    // 0.4 s lets the scale-in finish, and clearing then drops the open callback's entry, so what
    // remains comes from the close alone.
    RunFor(0.4);
    events.clear();
    nav.popups.CloseNow();
    EXPECT_FALSE(popup.GetGameObject().ActiveSelf());
    EXPECT_FALSE(Shown(popup.CloseButton));
    EXPECT_FALSE(nav.popups.ActiveView);
    EXPECT_EQ(events, (std::vector<std::string>{"close callback:0"}));
}

TEST_F(ViewsTest, PopupClosedWhileScalingInNeverReportsItselfOpened) {
    TestPopup& popup = nav.AddPopup<TestPopup>("Shop");
    NavigationFixture::Record(nav.popups, "popups");
    nav.popups.Open(Record("Shop"));
    // 0.1 s lies inside the scale-in. The 0.5 s run after the close would be enough for that
    // scale-in to complete, so an open report that outlived the close would show up.
    RunFor(0.1);
    nav.popups.CloseNow();
    RunFor(0.5);
    EXPECT_FALSE(Shown(popup.CloseButton));
    EXPECT_FALSE(logs.Contains(LogChannel::Error, "ActiveView is NULL!"));
    EXPECT_EQ(std::count(events.begin(), events.end(), "popups.Opened:Shop"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "open callback"), 0);

    // Opened again, it reports its open once.
    events.clear();
    nav.popups.Open(Record("Shop"));
    RunFor(0.4);
    EXPECT_EQ(std::count(events.begin(), events.end(), "popups.Opened:Shop"), 1);
    EXPECT_TRUE(Shown(popup.CloseButton));
}

TEST_F(ViewsTest, OverlayWithoutAnimationOpensAndClosesWithinTheCall) {
    TestOverlay& overlay = nav.AddOverlay<TestOverlay>("NoInternetOverlay");
    NavigationFixture::Record(nav.overlays, "overlays");
    nav.overlays.Open(std::make_shared<OverlayParams>("NoInternetOverlay", false, true, false));
    // No frame is run between Open and these checks, so the event, the button and the full scale
    // must all be in place when the call returns.
    EXPECT_EQ(events.back(), "overlays.Opened:NoInternetOverlay");
    EXPECT_TRUE(Shown(overlay.CloseButton));
    EXPECT_FLOAT_EQ(overlay.GetTransform().LocalScale().x, 1.0f);

    Press(*overlay.CloseButton);
    EXPECT_EQ(events.back(), "overlays.Closed:NoInternetOverlay");
    EXPECT_FALSE(overlay.GetGameObject().ActiveSelf());
    EXPECT_EQ(nav.overlays.PreviousOverlayView, &overlay);
}

TEST_F(ViewsTest, AnimatedOverlayStaysActiveForItsScaleOutAndRefusesASecondByType) {
    TestOverlay& loading = nav.AddOverlay<TestOverlay>("LoadingOverlay");
    nav.AddOverlay<TestOverlay>("NoInternetOverlay");
    ASSERT_EQ(nav.overlays.Open("LoadingOverlay"), &loading);
    EXPECT_FALSE(Shown(loading.CloseButton));
    RunFor(0.35);
    EXPECT_TRUE(Shown(loading.CloseButton));

    // A second overlay requested by type is turned down with null and an error while another is
    // active, so a caller has to check the result. The active one is left untouched.
    EXPECT_EQ(nav.overlays.Open("NoInternetOverlay"), nullptr);
    EXPECT_TRUE(logs.Contains(
        LogChannel::Error,
        "Can NOT open NoInternetOverlay overlay because LoadingOverlay is ALREADY active!"));
    EXPECT_EQ(nav.overlays.ActiveOverlayView(), &loading);

    nav.overlays.Close();
    EXPECT_FALSE(Shown(loading.CloseButton));
    RunFor(0.15);
    // The overlay still counts as active while it scales out; the manager lets go of it between
    // 0.15 and 0.25 s after Close.
    EXPECT_EQ(nav.overlays.ActiveOverlayView(), &loading);
    RunFor(0.1);
    EXPECT_EQ(nav.overlays.ActiveOverlayView(), nullptr);
    EXPECT_FALSE(loading.GetGameObject().ActiveSelf());
}

TEST_F(ViewsTest, ViewWithoutCloseButtonOpensAndClosesNormally) {
    TestPopup& popup = nav.AddPopup<TestPopup>("Plain", false);
    Engine::GameObject& extra = scene().CreateUiObject("Ribbon", &popup.GetTransform());
    popup._closeButtonElements.push_back(&extra);
    nav.popups.Open(Record("Plain"));
    RunFor(0.4);
    EXPECT_TRUE(extra.ActiveSelf());  // left alone without a close button
    // A click report does not close a view that has no close button, whereas a direct Close does.
    nav.popups.CloseButtonClicked();
    EXPECT_EQ(nav.popups.ActiveView, &popup);
    nav.popups.Close();
    RunFor(0.25);
    EXPECT_FALSE(popup.GetGameObject().ActiveSelf());
    EXPECT_EQ(events.back(), "close callback:0");
}

}  // namespace
