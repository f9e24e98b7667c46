/*
 * Checks the static entry points that find the three managers and handle the escape button. One
 * press closes a closable popup and also leads back to the main menu; on the main menu, a second
 * press soon after the first quits. Quitting is only counted, through a handler set on the
 * platform, so the test process keeps running.
 */
#include <gtest/gtest.h>

#include "engine/platform/Platform.h"
#include "navigation/Nav.h"
#include "navigation/support/NavigationFixture.h"
#include "navigation/support/TestViews.h"

namespace {

using BrixelNavigation::Nav;
using BrixelNavigation::Models::NavigationType;
using NavigationTests::TestPanel;
using NavigationTests::TestPopup;

class NavTest : public NavigationTests::NavigationFixture {
protected:
    NavTest() {
        nav.AddPanel<TestPanel>("MainMenuPanel");
        nav.AddPanel<TestPanel>("InGamePanel");
        nav.AddPopup<TestPopup>("Shop");
        // The false leaves this popup without a close button, which is what keeps escape from
        // closing it.
        nav.AddPopup<TestPopup>("Notice", false);
        platform->SetQuitHandler([this] { ++quits; });
    }

    std::string ActivePanel() const {
        return nav.panels.ActiveView ? nav.panels.ActiveView->ContentType : "";
    }

    int quits = 0;
};

TEST_F(NavTest, FindsTheManagersAndFindsNewOnesAfterTheOldAreGone) {
    EXPECT_EQ(Nav::Panel(), &nav.panels);
    EXPECT_EQ(Nav::Popup(), &nav.popups);
    EXPECT_EQ(Nav::Overlay(), &nav.overlays);
    // Nav must not hand out a pointer to the destroyed manager. It gives null until another one
    // exists, then finds that without being reset.
    scene().Destroy(nav.panels.GetGameObject());
    RunFrames(1);
    EXPECT_EQ(Nav::Panel(), nullptr);
    auto& replacement =
        scene().CreateGameObject("PanelManager").AddComponent<BrixelNavigation::PanelManager>();
    EXPECT_EQ(Nav::Panel(), &replacement);
}

TEST_F(NavTest, EscapeClosesAPopupWithACloseButtonAndGoesBackToTheMainMenu) {
    nav.panels.Open("InGamePanel");
    nav.popups.Register("Shop", NavigationType::Queue);
    RunFor(0.5);
    Nav::HandleEscapeButton();
    EXPECT_TRUE(logs.Contains(Engine::LogChannel::Warning,
                              "[PopupManager] [Close]: Closing active view..."));
    // Covers the popup's closing animation and the fixed step that ChangePanel waits before it
    // opens the main menu.
    RunFor(0.3);
    EXPECT_EQ(nav.popups.ActiveView, nullptr);
    EXPECT_EQ(ActivePanel(), "MainMenuPanel");
    EXPECT_EQ(quits, 0);
}

TEST_F(NavTest, EscapeLeavesAPopupWithoutACloseButtonOpen) {
    nav.panels.Open("MainMenuPanel");
    nav.popups.Register("Notice", NavigationType::Queue);
    RunFor(0.5);
    Nav::HandleEscapeButton();
    RunFor(0.5);
    EXPECT_EQ(nav.popups.ActiveView->ContentType, "Notice");
}

TEST_F(NavTest, SecondPressOnTheMainMenuQuitsOnlyWithinOneSecond) {
    struct Case {
        double gapSeconds;
        int quits;
    };
    // The bound is exclusive: 0.999 s quits, 1.0 s does not. The negative gap stands for a clock
    // that was set back, which must not count as a quick second press.
    for (const Case& c : {Case{0.999, 1}, Case{1.0, 0}, Case{2.5, 0}, Case{-5.0, 0}}) {
        SCOPED_TRACE(c.gapSeconds);
        // Each case starts at the same fixed instant, so a first press remembered from the case
        // before would spoil the next one. After the relaunch the panels and the quit handler have
        // to be set up again.
        Relaunch();
        Engine::UtcClock::SetFixed(
            Engine::DateTime(2026, 12, 24, 12, 0, 0, 0, Engine::DateTimeKind::Utc));
        NavigationTests::NavigationScene scene2(scene());
        scene2.AddPanel<TestPanel>("MainMenuPanel");
        int count = 0;
        platform->SetQuitHandler([&count] { ++count; });
        scene2.panels.Open("MainMenuPanel");
        Nav::HandleEscapeButton();
        EXPECT_EQ(count, 0);
        Engine::UtcClock::Advance(c.gapSeconds);
        Nav::HandleEscapeButton();
        EXPECT_EQ(count, c.quits);
    }
}

TEST_F(NavTest, EscapeWithoutAnyPanelDoesNothing) {
    Nav::HandleEscapeButton();
    // Pressed twice because a single press would not quit on the main menu either.
    Nav::HandleEscapeButton();
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(ActivePanel(), "");
}

}  // namespace
