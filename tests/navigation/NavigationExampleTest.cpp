#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "navigation/Nav.h"
#include "navigation/PanelManager.h"
#include "navigation/PopupManager.h"
#include "navigation/views/PopupView.h"
#include "support/EngineFixture.h"
#include "support/Tap.h"

// A screen made only of scene data (data/Screens/NavigationExample.json): a main
// menu panel whose button queues a settings popup, the popup with its close
// button, the backdrop, and the three managers. The test works it as a player
// would, by tapping where things are on the screen.
namespace NavigationExample {

// The two pieces of game code the screen needs; everything else is data.
class MessagePopup : public BrixelNavigation::PopupView {
public:
    static Engine::FieldList<MessagePopup> Fields() {
        return Engine::FieldList<MessagePopup>().Include(PopupView::Fields());
    }
};

class OpenPopupButton : public Engine::Component {
public:
    static Engine::FieldList<OpenPopupButton> Fields() {
        return Engine::FieldList<OpenPopupButton>()
            .Add("_button", &OpenPopupButton::_button)
            .Add("_popupContentType", &OpenPopupButton::_popupContentType);
    }

protected:
    void OnWake() override { _button->OnClick().Add({this, &OpenPopupButton::OnClicked}); }

private:
    void OnClicked() {
        BrixelNavigation::Nav::Popup()->Register(_popupContentType,
                                                 BrixelNavigation::Models::NavigationType::Queue);
    }

    Engine::Handle<Engine::Ui::Button> _button;
    std::string _popupContentType;
};

const bool kNavigationExampleTestRegistered =
    Engine::ComponentRegistry::Register<MessagePopup>("Example.MessagePopup") &&
    Engine::ComponentRegistry::Register<OpenPopupButton>("Example.OpenPopupButton");

class NavigationExampleTest : public TestSupport::EngineFixture {
protected:
    NavigationExampleTest() {
        platform->SetScreen({720, 1280, true}, 320.0f);
        Engine::Assets::SetRoot(
            std::filesystem::path(__FILE__).parent_path() /
            "data");
    }

    Engine::GameObject& Object(const std::string& name) {
        Engine::GameObject* object = scene().Find(name);
        EXPECT_NE(object, nullptr) << name;
        return *object;
    }
    void TapOn(const std::string& name) { TestSupport::Tap(*Object(name).GetRectTransform()); }
    bool Shown(const std::string& name) {
        Engine::GameObject* object = scene().Find(name);
        return object != nullptr && object->ActiveInHierarchy();
    }
};

TEST_F(NavigationExampleTest, AScreenFromSceneDataIsOpenedThroughNavAndWorkedByTaps) {
    ASSERT_TRUE(Engine::Assets::LoadScene("Screens/NavigationExample"));
    RunFrames(1);
    ASSERT_NE(BrixelNavigation::Nav::Panel()->Open("MainMenuPanel"), nullptr);
    EXPECT_TRUE(Shown("SettingsButton"));

    TapOn("SettingsButton");
    RunFor(0.5);  // the end of the frame, then the 0.3 s scale-in
    auto* popups = BrixelNavigation::Nav::Popup();
    ASSERT_NE(popups->ActivePopupView(), nullptr);
    EXPECT_EQ(popups->ActivePopupView()->ContentType, "SettingsPopup");
    EXPECT_TRUE(Shown("CloseButton"));
    EXPECT_TRUE(Shown("Backdrop"));
    EXPECT_EQ(Object("Backdrop").GetTransform().SiblingIndex(), 0u);

    // The backdrop covers the panel: its button cannot queue a second popup.
    TestSupport::Tap(*Object("Backdrop").GetRectTransform());
    RunFrames(2);
    EXPECT_FALSE(popups->ExistsInQueue("SettingsPopup"));

    TapOn("CloseButton");
    RunFor(0.5);  // the 0.2 s scale-out, a fixed step, the end of a frame
    EXPECT_EQ(popups->ActivePopupView(), nullptr);
    EXPECT_FALSE(Shown("SettingsPopup"));
    EXPECT_FALSE(Shown("Backdrop"));
    EXPECT_TRUE(Shown("SettingsButton"));
}

}  // namespace NavigationExample
