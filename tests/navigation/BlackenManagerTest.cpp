/*
 * Checks the one backdrop that sits behind the frontmost popup or overlay, and the screen elements
 * that are lifted onto it so they stay in view. Apart from creating or destroying it, the tests
 * never touch the blacken manager: they open and close content through the popup and overlay
 * managers, and it has to follow. The result is read from the hierarchy. The backdrop's parent
 * tells which layer it serves, and index 0 puts it behind everything else in that layer.
 */
#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <memory>
#include <string>

#include "navigation/support/NavigationFixture.h"
#include "navigation/support/TestViews.h"

namespace {

using BrixelNavigation::BlackenManager;
using BrixelNavigation::Models::NavigationType;
using NavigationTests::TestOverlay;
using NavigationTests::TestPopup;

class BlackenManagerTest : public NavigationTests::NavigationFixture {
protected:
    // The blacken manager is not added here, because each test adds its own, one of them with a
    // list of elements that must exist first.
    BlackenManagerTest() {
        nav.AddPopup<TestPopup>("Shop");
        nav.AddPopup<TestPopup>("Daily");
        nav.AddOverlay<TestOverlay>("NoInternetOverlay");
    }

    bool BackdropShown() const { return nav.backdrop.GetGameObject().ActiveSelf(); }
    // Both halves matter: the parent picks the popup or the overlay layer, and a backdrop at a
    // later index would cover the siblings before it.
    bool BackdropFirstUnder(Engine::Transform& root) const {
        return nav.backdrop.Parent() == &root && nav.backdrop.SiblingIndex() == 0;
    }
};

TEST_F(BlackenManagerTest, BackdropFollowsTheFrontmostContentAndGoesWhenAllHaveClosed) {
    nav.AddBlackenManager();
    nav.scene.CreateUiObject("OtherPopupChild", &nav.popupRoot);
    nav.popups.Register("Shop", NavigationType::Queue);
    nav.popups.Register("Daily", NavigationType::Queue);
    RunFrames(1);
    EXPECT_TRUE(BackdropShown());
    EXPECT_TRUE(BackdropFirstUnder(nav.popupRoot));

    nav.overlays.Open("NoInternetOverlay");
    EXPECT_TRUE(BackdropFirstUnder(nav.overlayRoot));
    nav.overlays.Close();
    RunFor(0.25);
    EXPECT_TRUE(BackdropShown());
    EXPECT_TRUE(BackdropFirstUnder(nav.popupRoot));

    // It stays up between two popups and goes when the list is found empty.
    nav.popups.CloseNow();
    EXPECT_TRUE(BackdropShown());
    // The manager looks for the next popup one fixed step after a close. This step finds "Daily";
    // the one after the second close finds nothing, and only then is the backdrop hidden.
    RunFixedStep();
    EXPECT_TRUE(BackdropShown());
    nav.popups.CloseNow();
    RunFixedStep();
    EXPECT_FALSE(BackdropShown());
}

TEST_F(BlackenManagerTest, APopupOpeningBehindAnOverlayLeavesTheBackdropBehindTheOverlay) {
    nav.AddBlackenManager();
    nav.overlays.Open("NoInternetOverlay");
    // The popup becomes active while the overlay is still in front, so its opening must not pull
    // the backdrop down to the popup layer.
    nav.popups.Register("Shop", NavigationType::Queue);
    RunFrames(1);
    EXPECT_TRUE(BackdropFirstUnder(nav.overlayRoot));
    nav.overlays.Close();
    RunFor(0.25);
    EXPECT_TRUE(BackdropFirstUnder(nav.popupRoot));
    EXPECT_TRUE(BackdropShown());
}

TEST_F(BlackenManagerTest, ListedElementIsLiftedWhileItsPopupShowsAndReturnsAsFirstChild) {
    Engine::Transform& hud = nav.scene.CreateUiObject("Hud").GetTransform();
    nav.scene.CreateUiObject("Score", &hud);
    Engine::Transform& coins = nav.scene.CreateUiObject("Coins", &hud).GetTransform();
    coins.SetLocalPosition(glm::vec3(40.0f, 12.0f, 0.0f));
    Engine::Transform& hearts = nav.scene.CreateUiObject("Hearts", &hud).GetTransform();
    // The last list in each entry names the content that lifts the element: "Shop" lifts the
    // coins, the overlay lifts the hearts. "Score" is in no entry and stays behind as a sibling,
    // which gives the index checks below something to measure against.
    nav.AddBlackenManager(
        {BlackenManager::NonBlockedObjectInfo{&coins, {}, {"Shop"}},
         BlackenManager::NonBlockedObjectInfo{&hearts, {}, {"NoInternetOverlay"}}});
    // Moving to another parent has to keep the place on the screen, so the world position is saved
    // before the first lift.
    const glm::vec3 world = coins.Position();

    nav.popups.Register("Shop", NavigationType::Queue);
    RunFrames(1);
    EXPECT_EQ(coins.Parent(), &nav.backdrop);
    EXPECT_EQ(hearts.Parent(), &hud);
    EXPECT_FLOAT_EQ(coins.Position().x, world.x);

    // An active overlay takes precedence over the popup.
    nav.overlays.Open(std::make_shared<BrixelNavigation::Models::OverlayParams>(
        "NoInternetOverlay", false, true, false));
    EXPECT_EQ(coins.Parent(), &hud);
    // The coins started at index 1, after "Score". Coming back as first child gives them index 0,
    // so the original order is not restored.
    EXPECT_EQ(coins.SiblingIndex(), 0u);
    EXPECT_EQ(hearts.Parent(), &nav.backdrop);
    // "Shop" is in front again. The pass lifts the coins, which are first in the list, and ends
    // there without reaching the hearts.
    nav.overlays.Close();
    EXPECT_EQ(coins.Parent(), &nav.backdrop);
    EXPECT_EQ(hearts.Parent(), &nav.backdrop);  // after a lifted element the pass stops

    // Each returning element becomes the first child, in list order.
    nav.popups.Close();
    RunFor(0.25);
    EXPECT_EQ(coins.Parent(), &hud);
    EXPECT_EQ(hearts.Parent(), &hud);
    // The coins return first and take index 0; the hearts then take index 0 and push them to 1.
    EXPECT_EQ(hearts.SiblingIndex(), 0u);
    EXPECT_EQ(coins.SiblingIndex(), 1u);
    EXPECT_FLOAT_EQ(coins.Position().x, world.x);
    EXPECT_FLOAT_EQ(coins.Position().y, world.y);
}

TEST_F(BlackenManagerTest, RestoredPopupBringsTheBackdropBack) {
    nav.AddBlackenManager();
    nav.popups.Register("Shop", NavigationType::Queue);
    RunFrames(1);
    nav.popups.CloseNow();
    RunFixedStep();
    ASSERT_FALSE(BackdropShown());
    // Restore works only for a popup that has been opened before, which is why "Shop" is opened
    // and closed first. The empty braces pass no argument.
    nav.popups.Restore("Shop", {});
    RunFrames(1);
    EXPECT_TRUE(BackdropShown());
    EXPECT_TRUE(BackdropFirstUnder(nav.popupRoot));
}

TEST_F(BlackenManagerTest, LeavesTheManagersWhenDestroyed) {
    BlackenManager& blacken = nav.AddBlackenManager();
    nav.scene.Destroy(blacken.GetGameObject());
    RunFrames(1);
    nav.popups.Register("Shop", NavigationType::Queue);
    RunFrames(1);
    EXPECT_FALSE(BackdropShown());
    // Nothing else in this test listens to Opening, so a count of 0 proves that the destroyed
    // manager took its handler off.
    EXPECT_EQ(nav.popups.Opening.Count(), 0u);
}

}  // namespace
