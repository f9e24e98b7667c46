/*
 * Drives the routed back key against a real PanelManager and checks which panel is active and how
 * often the app was asked to quit. Each test adds its panels by content type, opens one and
 * presses back. The quit handler just counts, so the test process lives on.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/game/BackKey.h"
#include "engine/ui/UiInput.h"
#include "navigation/PanelManager.h"
#include "navigation/views/PanelView.h"
#include "support/EngineFixture.h"

namespace {

using BrixelNavigation::PanelManager;
using BrixelNavigation::PanelView;

// A panel manager with the panels a test names, the back key routed.
class BackKeyTest : public TestSupport::EngineFixture {
protected:
    BackKeyTest() {
        BrixelFight::RouteBackKeyToNavigation(*runtime);
        platform->SetQuitHandler([this] { ++quits; });
    }

    void AddPanel(const std::string& contentType) {
        Engine::GameObject& object = scene().CreateUiObject(contentType, &panels.GetTransform());
        PanelView& view = object.AddComponent<PanelView>();
        // Hidden from the start, so that a panel found active was shown by the manager.
        object.SetActive(false);
        panels.AddDefinition(contentType, &view, "Default");
    }
    void Open(const std::string& contentType) {
        RunFrames(1);
        panels.Open(contentType);
        RunFrames(1);
    }
    std::string Active() const {
        // Stands in for a null view, so that a comparison fails with a readable text.
        return panels.ActiveView ? panels.ActiveView->ContentType : std::string("none");
    }
    void Back() {
        runtime->Ui().BackPressed();
        RunFor(0.1);
    }

    PanelManager& panels = scene().CreateUiObject("PanelManager").AddComponent<PanelManager>();
    int quits = 0;
};

TEST_F(BackKeyTest, GoesBackToTheMainMenuAndQuitsThereOnASecondPress) {
    AddPanel("MainMenuPanel");
    AddPanel("InGamePanel");
    Open("InGamePanel");
    Back();
    EXPECT_EQ(Active(), "MainMenuPanel");
    EXPECT_EQ(quits, 0);
    // Pressed directly, since Back would run 0.1 seconds between the two; the pair makes one quit,
    // not two.
    runtime->Ui().BackPressed();
    runtime->Ui().BackPressed();
    EXPECT_EQ(quits, 1);
}

TEST_F(BackKeyTest, WithoutAMainMenuTheScreenInUseStays) {
    AddPanel("InGamePanel");
    AddPanel("GameOverPanel");
    Open("InGamePanel");
    Back();
    EXPECT_EQ(Active(), "InGamePanel");
    EXPECT_TRUE(panels.ActiveView->GetGameObject().ActiveInHierarchy());
    // The log would show an attempt to open the main menu that this test leaves out.
    EXPECT_FALSE(
        logs.Contains(Engine::LogChannel::Error, "Content Definition could NOT be found!"));
    EXPECT_EQ(quits, 0);
}

}  // namespace
