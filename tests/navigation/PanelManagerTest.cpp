/*
 * Checks the rule that at most one panel is open at a time. Open refuses while a panel is active,
 * whereas ChangePanel closes the active one at once and opens the new one a fixed step later, so
 * for a moment there is no active panel. Definitions are kept by variation and content type, and a
 * map from class to type is built from them in the first frame. Most bad requests are logged and
 * return null; asking for an unknown type or class throws.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/utils/ArgumentException.h"
#include "navigation/support/NavigationFixture.h"
#include "navigation/support/TestViews.h"

namespace {

using BrixelNavigation::Models::ContentParams;
using BrixelNavigation::Models::PanelParams;
using Engine::LogChannel;
using NavigationTests::TestPanel;
using NavigationTests::TestPopup;

class PanelManagerTest : public NavigationTests::NavigationFixture {
protected:
    // The order of registration counts: all three panels share one class, and the class map keeps
    // the first, "LoadingPanel". The members are declared in the same order because that order,
    // not the one written here, decides how initialisers run.
    PanelManagerTest()
        : loading(nav.AddPanel<TestPanel>("LoadingPanel")),
          inGame(nav.AddPanel<TestPanel>("InGamePanel")),
          gameOver(nav.AddPanel<TestPanel>("GameOverPanel")) {}

    bool Active(TestPanel& panel) { return panel.GetGameObject().ActiveSelf(); }

    TestPanel& loading;
    TestPanel& inGame;
    TestPanel& gameOver;
};

TEST_F(PanelManagerTest, ChangePanelOpensAtOnceWithoutAPanelAndOneFixedStepAfterAClose) {
    NavigationFixture::Record(nav.panels, "panels");
    nav.panels.ChangePanel("LoadingPanel");
    EXPECT_TRUE(Active(loading));
    EXPECT_EQ(nav.panels.ActivePanelView(), &loading);

    // Between this call and the next fixed step ActivePanelView is null, so code that reads it
    // must allow for that. PreviousPanelView still points to the panel just closed.
    nav.panels.ChangePanel("InGamePanel");
    EXPECT_FALSE(Active(loading));
    EXPECT_FALSE(Active(inGame));
    EXPECT_EQ(nav.panels.ActivePanelView(), nullptr);
    EXPECT_EQ(nav.panels.PreviousPanelView, &loading);
    RunFixedStep();
    EXPECT_TRUE(Active(inGame));
    EXPECT_EQ(nav.panels.ActivePanelView(), &inGame);
    // Panels report no open of their own, so the manager raises no Opened.
    EXPECT_EQ(events, (std::vector<std::string>{
                          "panels.Opening:LoadingPanel", "panels.ActiveViewChanged:LoadingPanel",
                          "panels.Closing:LoadingPanel", "panels.Closed:LoadingPanel",
                          "panels.Opening:InGamePanel", "panels.ActiveViewChanged:InGamePanel"}));
}

TEST_F(PanelManagerTest, ChangePanelToTheActivePanelDoesNothingAndLogsNothing) {
    nav.panels.Open("InGamePanel");
    // The class map is built in these frames and warns about panels that share a class. That has
    // to happen before the log is cleared, or the check for an empty log would fail.
    RunFrames(2);
    logs.Clear();
    NavigationFixture::Record(nav.panels, "panels");
    nav.panels.ChangePanel("InGamePanel");
    RunFixedStep();
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(logs.Lines().empty());
    EXPECT_EQ(nav.panels.ActivePanelView(), &inGame);
}

TEST_F(PanelManagerTest, TwoQuickChangesOpenTheSecondAndRefuseTheFirstLater) {
    nav.panels.Open("LoadingPanel");
    // This closes "LoadingPanel" and leaves "InGamePanel" to open a fixed step later. The second
    // change then finds no active panel and opens "GameOverPanel" at once, so the delayed open
    // meets an active panel and is refused like any other Open.
    nav.panels.ChangePanel("InGamePanel");
    nav.panels.ChangePanel("GameOverPanel");
    EXPECT_TRUE(Active(gameOver));
    RunFixedStep();
    EXPECT_TRUE(logs.Contains(LogChannel::Error,
                              "[PanelManager] : GameOverPanel is ALREADY opened. Close it or use "
                              "ChangePanel"));
    EXPECT_FALSE(Active(inGame));
    EXPECT_EQ(nav.panels.ActivePanelView(), &gameOver);
}

TEST_F(PanelManagerTest, OpenWhileAPanelIsOpenIsRefused) {
    nav.panels.Open("LoadingPanel");
    EXPECT_EQ(nav.panels.Open("InGamePanel"), nullptr);
    EXPECT_TRUE(logs.Contains(LogChannel::Error,
                              "LoadingPanel is ALREADY opened. Close it or use ChangePanel"));
    EXPECT_TRUE(Active(loading));
    EXPECT_FALSE(Active(inGame));
}

TEST_F(PanelManagerTest, ClosingRunsTheRecordsCloseCallbackAndForgetsThePanel) {
    auto params = std::make_shared<PanelParams>("GameOverPanel");
    std::vector<bool> closes;
    params->SetCloseCallback([&closes](bool ok) { closes.push_back(ok); });
    // The view's own flag is what the close callback receives as its argument.
    gameOver.IsSuccess = true;
    nav.panels.Open(params);
    EXPECT_EQ(gameOver.Parameters(), params);
    // Parameters gives back the very record that was passed in, while GetParameters returns a
    // different object. The comparison is between pointers, not contents.
    EXPECT_NE(gameOver.GetParameters(), params);
    nav.panels.Close();
    // The callback has already run when Close returns; no frame is needed.
    EXPECT_EQ(closes, std::vector<bool>{true});
    EXPECT_EQ(nav.panels.ActiveView, nullptr);
    EXPECT_EQ(nav.panels.ActiveParams, nullptr);
}

TEST_F(PanelManagerTest, BadRequestsAreLoggedAndOpenNothing) {
    // The null has a type so that the overload taking a record is chosen, not the one taking a
    // name.
    EXPECT_EQ(nav.panels.Open(std::shared_ptr<PanelParams>()), nullptr);
    EXPECT_TRUE(logs.Contains(LogChannel::Error,
                              "[ContentManagerBase] : Content Params could NOT be found!"));
    EXPECT_EQ(nav.panels.Open("MissingPanel"), nullptr);
    EXPECT_TRUE(logs.Contains(LogChannel::Error,
                              "[ContentManagerBase] : Content Definition could NOT be found!"));
    // Reporting a close with nothing open is logged and leaves the state as it was.
    nav.panels.ContentClosed(true);
    EXPECT_TRUE(logs.Contains(LogChannel::Error, "ActiveView is NULL!"));
    EXPECT_EQ(nav.panels.ActiveView, nullptr);
}

TEST_F(PanelManagerTest, GetPanelViewNamesAnUnregisteredTypeAndSkipsOtherViews) {
    EXPECT_EQ(nav.panels.GetPanelView("InGamePanel"), &inGame);
    try {
        nav.panels.GetPanelView("Shop");
        FAIL() << "no error for an unregistered type";
    } catch (const BrixelUtils::ArgumentException& error) {
        EXPECT_STREQ(error.what(), "Content type Shop is not defined as a panel!");
    }
    // An unregistered type throws, but a type registered with a view that is not a panel gives
    // null. AddDefinition accepts such a view, so callers of GetPanelView have to check the
    // result.
    TestPopup& popup = nav.AddPopup<TestPopup>("Shop");
    nav.panels.AddDefinition("Shop", &popup, "Default");
    EXPECT_EQ(nav.panels.GetPanelView("Shop"), nullptr);
}

TEST_F(PanelManagerTest, DefinitionsAreAddedOnceAndNewVariationsAreCreated) {
    TestPanel& other = nav.AddPanel<TestPanel>("Other");
    // A type that is already defined in a variation keeps its first view; the second is logged and
    // dropped.
    nav.panels.AddDefinition("InGamePanel", &other, "Default");
    EXPECT_TRUE(logs.Contains(LogChannel::Error, "InGamePanel alreadys EXISTS in definitions!"));
    EXPECT_EQ(nav.panels.GetPanelView("InGamePanel"), &inGame);

    // The same type may appear again under another variation, and one that does not exist yet is
    // created with a warning.
    nav.panels.AddDefinition("InGamePanel", &other, "Winter");
    EXPECT_TRUE(logs.Contains(LogChannel::Warning, "Variation Winter does not exist. Adding new."));
    EXPECT_EQ(nav.panels.Variations.Get("Winter").Get("InGamePanel"), &other);
    EXPECT_EQ(nav.panels.GetPanelView("InGamePanel"), &inGame);  // "Default" is the one read
}

TEST_F(PanelManagerTest, WithoutTheDefaultVariationNothingIsFoundAndNothingBreaks) {
    // Cleared before the first frame, so that the map is built from nothing. Opening then fails in
    // two logged steps: the variation is missing, and so is the definition.
    nav.panels.Variations.Clear();
    RunFrames(1);  // the class map is built from no definitions
    EXPECT_EQ(nav.panels.Open("InGamePanel"), nullptr);
    EXPECT_TRUE(logs.Contains(
        LogChannel::Error, "Variation Default definitions does not exist. Fallback to Default."));
    EXPECT_TRUE(logs.Contains(LogChannel::Error, "Content Definition could NOT be found!"));
    EXPECT_FALSE(Active(inGame));
}

// A class of its own, so the map also holds an entry that only one type uses.
class ScorePanel : public BrixelNavigation::PanelView {};

TEST_F(PanelManagerTest, ClassMapKeepsTheFirstTypeOfAClassUsedTwice) {
    ScorePanel& score = nav.AddPanel<ScorePanel>("ScorePanel");
    RunFrames(1);
    EXPECT_EQ(nav.panels.GetDefinition<ScorePanel>(), &score);
    // "LoadingPanel", "InGamePanel" and "GameOverPanel" are all TestPanel. The first keeps the
    // entry, and the clash with the second is named in the warning below.
    EXPECT_EQ(nav.panels.GetDefinition<TestPanel>(), &loading);
    EXPECT_TRUE(
        logs.Contains(LogChannel::Warning, "is registered as LoadingPanel and InGamePanel"));
    // No panel of this class was registered, and unlike Open this lookup throws.
    EXPECT_THROW(nav.panels.GetDefinition<NavigationTests::ReportingPanel>(),
                 BrixelUtils::KeyNotFoundException);
}

}  // namespace
