/*
 * Opens and closes popups and overlays through their managers and checks where the one shared
 * backdrop ends up, and which HUD elements are lifted onto it. Each test adds the backdrop's
 * manager itself, then drives the content managers, which it follows through their events. A
 * registered popup needs a frame before the checks, and a closed one needs time or a fixed step
 * before the next state settles, so the waits are part of each scenario.
 */
#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "navigation/support/NavigationFixture.h"
#include "navigation/support/TestViews.h"

namespace {

using BrixelNavigation::BlackenManager;
using BrixelNavigation::Models::NavigationType;
using NavigationTests::TestOverlay;
using NavigationTests::TestPopup;

class BlackenManagerTest : public NavigationTests::NavigationFixture {
protected:
    BlackenManagerTest() {
        nav.AddPopup<TestPopup>("Shop");
        nav.AddPopup<TestPopup>("Daily");
        nav.AddOverlay<TestOverlay>("NoInternetOverlay");
    }

    bool BackdropShown() const { return nav.backdrop.GetGameObject().ActiveSelf(); }
    // Index 0 matters as much as the parent: any sibling placed before the backdrop would not have
    // it behind.
    bool BackdropFirstUnder(Engine::Transform& root) const {
        return nav.backdrop.Parent() == &root && nav.backdrop.SiblingIndex() == 0;
    }
};

TEST_F(BlackenManagerTest, BackdropFollowsTheFrontmostContentAndGoesWhenAllHaveClosed) {
    nav.AddBlackenManager();
    // A child that belongs to no popup, so the backdrop has to come before everything under the
    // root and not just before the views.
    nav.scene.CreateUiObject("OtherPopupChild", &nav.popupRoot);
    nav.popups.Register("Shop", NavigationType::Queue);
    nav.popups.Register("Daily", NavigationType::Queue);
    RunFrames(1);
    EXPECT_TRUE(BackdropShown());
    EXPECT_TRUE(BackdropFirstUnder(nav.popupRoot));

    nav.overlays.Open("NoInternetOverlay");
    EXPECT_TRUE(BackdropFirstUnder(nav.overlayRoot));
    nav.overlays.Close();
    // Leaves time for the closing to finish; the popup never closed, so the backdrop has to return
    // to it.
    RunFor(0.25);
    EXPECT_TRUE(BackdropShown());
    EXPECT_TRUE(BackdropFirstUnder(nav.popupRoot));

    // It stays up between two popups and goes when the list is found empty.
    nav.popups.CloseNow();
    // Shop is gone and Daily still waits in the queue, so hiding the backdrop here would make it
    // flicker between the two.
    EXPECT_TRUE(BackdropShown());
    RunFixedStep();
    EXPECT_TRUE(BackdropShown());
    // Daily was the last one queued; the backdrop goes only once the step after the close finds
    // nothing to open.
    nav.popups.CloseNow();
    RunFixedStep();
    EXPECT_FALSE(BackdropShown());
}

TEST_F(BlackenManagerTest, APopupOpeningBehindAnOverlayLeavesTheBackdropBehindTheOverlay) {
    nav.AddBlackenManager();
    nav.overlays.Open("NoInternetOverlay");
    nav.popups.Register("Shop", NavigationType::Queue);
    RunFrames(1);
    EXPECT_TRUE(BackdropFirstUnder(nav.overlayRoot));
    nav.overlays.Close();
    RunFor(0.25);
    EXPECT_TRUE(BackdropFirstUnder(nav.popupRoot));
    EXPECT_TRUE(BackdropShown());
}

void ExpectSameRect(const Engine::Ui::Rect& actual, const Engine::Ui::Rect& expected) {
    // The rectangles pass through canvas scales and back in floats, so they are compared to a
    // thousandth and not exactly.
    EXPECT_NEAR(actual.min.x, expected.min.x, 1e-3f);
    EXPECT_NEAR(actual.min.y, expected.min.y, 1e-3f);
    EXPECT_NEAR(actual.size.x, expected.size.x, 1e-3f);
    EXPECT_NEAR(actual.size.y, expected.size.y, 1e-3f);
}

TEST_F(BlackenManagerTest, ListedElementIsLiftedWhileItsPopupShowsAndReturnsAsFirstChild) {
    // A HUD canvas scaled for a smaller reference, the coin counter in its top right
    // corner: the backdrop's rectangle and scale are nothing like the HUD's.
    Engine::GameObject& hudObject = nav.scene.CreateUiObject("Hud");
    // The screen is 1080 x 1920, so this canvas scales by 4 (1080 / 270 and 1920 / 480).
    hudObject.AddComponent<Engine::Ui::Canvas>().SetReferenceResolution(glm::vec2(270.0f, 480.0f));
    Engine::Transform& hud = hudObject.GetTransform();
    nav.scene.CreateUiObject("Score", &hud);
    Engine::RectTransform& coins = *nav.scene.CreateUiObject("Coins", &hud).GetRectTransform();
    coins.SetAnchorMin(glm::vec2(1.0f));
    coins.SetAnchorMax(glm::vec2(1.0f));
    coins.SetAnchoredPosition(glm::vec2(-60.0f, -40.0f));
    coins.SetSizeDelta(glm::vec2(80.0f, 30.0f));
    Engine::Transform& hearts = nav.scene.CreateUiObject("Hearts", &hud).GetTransform();
    // Coins are listed for the popup and hearts for the overlay, so the parent of each shows whose
    // entry was applied.
    nav.AddBlackenManager(
        {BlackenManager::NonBlockedObjectInfo{&coins, {}, {"Shop"}},
         BlackenManager::NonBlockedObjectInfo{&hearts, {}, {"NoInternetOverlay"}}});
    // Measured before anything is lifted; every later comparison rests on this rectangle.
    const Engine::Ui::Rect onScreen = Engine::Ui::Layout::ScreenRect(coins);

    nav.popups.Register("Shop", NavigationType::Queue);
    RunFrames(1);
    EXPECT_EQ(coins.Parent(), &nav.backdrop);
    EXPECT_EQ(hearts.Parent(), &hud);
    ExpectSameRect(Engine::Ui::Layout::ScreenRect(coins), onScreen);

    // An active overlay takes precedence over the popup.
    nav.overlays.Open(std::make_shared<BrixelNavigation::Models::OverlayParams>(
        "NoInternetOverlay", false, true, false));
    EXPECT_EQ(coins.Parent(), &hud);
    // Coins were created second, after Score, yet come back at index 0: the old sibling position
    // is not restored.
    EXPECT_EQ(coins.SiblingIndex(), 0u);
    EXPECT_EQ(hearts.Parent(), &nav.backdrop);
    nav.overlays.Close();
    // With Shop in front again the pass reaches coins first, lifts them and ends there, so hearts
    // are not yet sent home.
    EXPECT_EQ(coins.Parent(), &nav.backdrop);
    EXPECT_EQ(hearts.Parent(), &nav.backdrop);  // after a lifted element the pass stops
    // The backdrop went under the overlays and back; the counter stayed put.
    ExpectSameRect(Engine::Ui::Layout::ScreenRect(coins), onScreen);

    // Each returning element becomes the first child, in list order.
    nav.popups.Close();
    RunFor(0.25);
    EXPECT_EQ(coins.Parent(), &hud);
    EXPECT_EQ(hearts.Parent(), &hud);
    // Coins return first and take index 0; hearts then take 0 and push coins to 1.
    EXPECT_EQ(hearts.SiblingIndex(), 0u);
    EXPECT_EQ(coins.SiblingIndex(), 1u);
    ExpectSameRect(Engine::Ui::Layout::ScreenRect(coins), onScreen);
    // Coins made the trip twice. Their own offset and scale must be back too, or small errors
    // would add up with every popup.
    EXPECT_NEAR(coins.AnchoredPosition().x, -60.0f, 1e-3f);
    EXPECT_NEAR(coins.LocalScale().x, 1.0f, 1e-6f);
}

TEST_F(BlackenManagerTest, RestoredPopupBringsTheBackdropBack) {
    nav.AddBlackenManager();
    nav.popups.Register("Shop", NavigationType::Queue);
    RunFrames(1);
    nav.popups.CloseNow();
    RunFixedStep();
    // Without this the last checks could pass on a backdrop that had never gone away.
    ASSERT_FALSE(BackdropShown());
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
    // Nothing else in this test listens to Opening, so a count above zero would be a handler left
    // pointing at the destroyed object.
    EXPECT_EQ(nav.popups.Opening.Count(), 0u);
}

}  // namespace
