/*
 * Drives the consent, loading, no-internet and update screens in a running engine and reads back
 * what is shown, stored, logged and reported. A consent case usually calls Launch, which scripts
 * the backend's handshake answer and starts the screens, the client, the tracking controller and
 * the event recorder in a fixed order. It then raises an authorization request, lets simulated
 * time carry the overlay in and taps a button. The results show in the overlay's visibility, in
 * counters kept in Settings and in the ATTCustomOverlay events, which the recorder puts into a
 * vector shared with the fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/client/BrixGm.h"
#include "backend/controller/BrixGmControllerBase.h"
#include "backend/idfa/BrixGmIDFAController.h"
#include "backend/support/BackendFixture.h"
#include "engine/platform/NetworkReachability.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/facebook/BrixFacebookController.h"
#include "foundation/facebook/IAppEventsSdk.h"
#include "foundation/utils/InternetConnectionController.h"
#include "navigation/Nav.h"
#include "navigation/OverlayManager.h"
#include "navigation/PanelManager.h"
#include "navigation/PopupManager.h"
#include "screens/common/CommonUiController.h"
#include "support/ScreensFixture.h"

namespace {

using BrixelGM::BrixGmIDFAController;
using BrixelNavigation::Nav;
using Game::BrixelTemplates::UI::Common::Scripts::CommonUiController;

constexpr const char* kConsent = "OverlayManager/Overlays/IDFAAuthorizationOverlay";

struct AppEvent {
    std::string name;
    Engine::Json parameters;
};

// The app-events SDK as a recorder: initialised at once, every event kept.
class RecordingSdk : public BrixelFacebook::IAppEventsSdk {
public:
    explicit RecordingSdk(std::shared_ptr<std::vector<AppEvent>> events)
        : _events(std::move(events)) {}
    bool IsInitialized() const override { return true; }
    // The completion callback runs inside this call, so no test has to wait for the SDK; the
    // visibility callback is ignored.
    void Init(InitCompleteCallback onInitComplete, VisibilityCallback) override {
        onInitComplete();
    }
    void SetAdvertiserTrackingEnabled(bool) override {}
    void ActivateApp() override {}
    void LogAppEvent(std::string_view eventName, std::optional<float>,
                     const Engine::Json& parameters) override {
        _events->push_back({std::string(eventName), parameters});
    }

private:
    // Shared with the fixture because the recorder itself is given away in a unique_ptr, after
    // which a test can reach the events only through this vector.
    std::shared_ptr<std::vector<AppEvent>> _events;
};

// The screens with the backend client on a scripted tracker, started as the
// game starts them.
class CommonOverlaysTest
    : public ScreensTestSupport::ScreensFixtureOf<BackendTestSupport::BackendFixture> {
protected:
    // Must return void, as the ASSERT macros need. A fatal failure in here leaves only this
    // method; the test body carries on.
    void Launch(const std::string& remoteSettings = "{}",
                const std::string& gameSettings = R"({"trackProgress":true})") {
        // The remote settings are a JSON document inside a JSON string, so they are quoted once
        // more, while the game settings are passed as plain JSON.
        server.SetDefault(
            "/initialize",
            {200, HandshakeAnswer("\"settings\":" + AsJsonString(remoteSettings), gameSettings)});
        CommonUiController::Initialize();  // before the first scene
        LoadScreens();
        Nav::Panel()->Open("LoadingPanel");
        CreateController();
        ASSERT_TRUE(RunUntil([] { return BrixelGM::BrixGmControllerBase::IsInitialized(); }));
        BrixGmIDFAController::Initialize();  // after the first scene
        // The recorder has to be in place before the controller is initialised, so that it is the
        // SDK being started.
        BrixelFacebook::BrixFacebookController::SetSdk(std::make_unique<RecordingSdk>(events));
        BrixelFacebook::BrixFacebookController::Initialize();
    }

    // Copies out the consent reports in the order they were logged, leaving out other events;
    // without a match the result is empty.
    std::vector<AppEvent> Reports() const {
        std::vector<AppEvent> reports;
        for (const AppEvent& event : *events) {
            if (event.name == "ATTCustomOverlay") {
                reports.push_back(event);
            }
        }
        return reports;
    }

    std::string Text(const std::string& child) {
        return Get<Engine::Ui::Text>(std::string(kConsent) + "/" + child).GetText();
    }

    // Created with the fixture, so it exists before a recorder needs it. Each further Launch in a
    // test appends to the same vector unless the test clears it.
    std::shared_ptr<std::vector<AppEvent>> events = std::make_shared<std::vector<AppEvent>>();
};

constexpr const char* kCustomUi = R"({"idfaAuthorizationWithCustomUi":true})";

TEST_F(CommonOverlaysTest, TheConsentOverlayShowsTheDefaultTextsAndPulses) {
    Launch(kCustomUi);
    BrixGmIDFAController::TriggerRequestAuthorization(true, true);
    RunFor(0.5);
    ASSERT_TRUE(Shown(kConsent));
    EXPECT_EQ(Text("IdfaHeader"),
              "<b><color=#02CE55>Allow now</color></b>, so you will not be distracted by random "
              "ads later!");
    EXPECT_EQ(Text("IdfaDescription"), "97% of users want to see tailored ads.");
    // Half a second in, an alpha below 1 shows that the glow is being animated.
    const float alpha = Get<Engine::Ui::Image>(std::string(kConsent) + "/IdfaGlow").Color().a;
    EXPECT_LT(alpha, 1.0f);
    EXPECT_EQ(Engine::Settings::GetInt("attOverlayTotalShowCountKey"), 1);
}

TEST_F(CommonOverlaysTest, TheConsentOverlayShowsTheRemoteTexts) {
    Launch(R"({"idfaAuthorizationWithCustomUi":true,"idfaAuthorizationHeader":"Keep ads relevant",)"
           R"("idfaAuthorizationDesc":"Most players allow it."})");
    BrixGmIDFAController::TriggerRequestAuthorization(true, true);
    RunFor(0.5);
    EXPECT_EQ(Text("IdfaHeader"), "Keep ads relevant");
    EXPECT_EQ(Text("IdfaDescription"), "Most players allow it.");
}

TEST_F(CommonOverlaysTest, LaterClosesTheOverlayReportsItAndContinuesOnce) {
    Launch(kCustomUi);
    int continued = 0;
    BrixGmIDFAController::TryToInitiateAuthorization(true, true, [&] { ++continued; });
    ASSERT_EQ(continued, 1);  // no consent to ask for here: the caller goes on at once
    // The two flags come back in the report below as AtStart and IsInitial, in this order: true
    // gives "True" and false gives "False".
    BrixGmIDFAController::TriggerRequestAuthorization(true, false);
    RunFor(0.5);
    TapOn(std::string(kConsent) + "/IdfaLater");
    TapOn(std::string(kConsent) + "/IdfaLater");  // a second tap meets a disabled button
    RunFor(0.5);
    EXPECT_FALSE(Shown(kConsent));
    EXPECT_EQ(Nav::Overlay()->ActiveOverlayView(), nullptr);
    EXPECT_EQ(continued, 1);
    // Later does not count as asking the platform, so the flag stays 0; the Allow test below finds
    // 1.
    EXPECT_EQ(Engine::Settings::GetInt("idfaAuthorizationRequested"), 0);

    const std::vector<AppEvent> reports = Reports();
    // Two taps make one report. The assertion also guards the access to the first element below.
    ASSERT_EQ(reports.size(), 1u);
    const int abTestId = BrixelGM::BrixGm::Config()->AbTestId;
    const int abTestGroup = BrixelGM::BrixGm::Config()->AbTestGroup;
    // Comparing the dumped text fixes the types as well: the flags are strings, while the ids and
    // the count are numbers.
    EXPECT_EQ(reports[0].parameters.dump(), Engine::Json({{"AbTestId", abTestId},
                                                          {"AbTestGroup", abTestGroup},
                                                          {"Result", "Later"},
                                                          {"AtStart", "True"},
                                                          {"IsInitial", "False"},
                                                          {"Count", 1}})
                                                .dump());
    EXPECT_TRUE(logs.Contains(
        Engine::LogChannel::Warning,
        "[IDFAAuthorizationOverlay] : Facebook - ATTCustomOverlay event "
        "Reported!\nAbTestId: " +
            std::to_string(abTestId) + "\nAbTestGroup: " + std::to_string(abTestGroup) +
            "\nResult: Later\nAtStart: True\nIsInitial: False\nShowCount: 1"));
}

TEST_F(CommonOverlaysTest, TheThirdLaunchsDecisionReportsTheThirdShowing) {
    for (int launch = 1; launch <= 3; ++launch) {
        if (launch > 1) {
            // The relaunch keeps Settings, so the show counter goes on from 1 to 2 to 3, while the
            // recorded events are cleared to leave one report per launch.
            RelaunchScreens();
            events->clear();
        }
        Launch(kCustomUi);
        BrixGmIDFAController::TriggerRequestAuthorization(false, false);
        RunFor(0.5);
        TapOn(std::string(kConsent) + "/IdfaLater");
        RunFor(0.5);
        const std::vector<AppEvent> reports = Reports();
        ASSERT_EQ(reports.size(), 1u) << "launch " << launch;
        EXPECT_EQ(reports[0].parameters["Count"], launch);
    }
    EXPECT_EQ(Engine::Settings::GetInt("attOverlayTotalShowCountKey"), 3);
}

TEST_F(CommonOverlaysTest, ADecisionBeforeTheBackendIsReadyIsReportedOnceItIs) {
    server.SetDefault("/initialize",
                      {200, HandshakeAnswer("\"settings\":" + AsJsonString(kCustomUi))});
    // Launch is not used here, because it waits for the backend; this case needs the overlay up
    // before a client exists.
    CommonUiController::Initialize();
    LoadScreens();
    BrixelFacebook::BrixFacebookController::SetSdk(std::make_unique<RecordingSdk>(events));
    BrixelFacebook::BrixFacebookController::Initialize();
    // The consent request as the tracking controller raises it for the game's own screen.
    BrixGmIDFAController::IDFACustomUiAuthorizationInitiated.Invoke(true, true);
    RunFor(0.5);
    TapOn(std::string(kConsent) + "/IdfaLater");
    RunFor(0.5);
    EXPECT_FALSE(Shown(kConsent));
    // The decision has closed the overlay, but its report is held back until the client is
    // initialised.
    EXPECT_TRUE(Reports().empty());

    CreateController();
    ASSERT_TRUE(RunUntil([] { return BrixelGM::BrixGmControllerBase::IsInitialized(); }));
    // One more frame gives the held report its turn after the client has become ready.
    RunFrames(1);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].parameters["Result"], "Later");
    EXPECT_EQ(Reports()[0].parameters["Count"], 1);
}

TEST_F(CommonOverlaysTest, OpenedByContentTypeAloneTheOverlayReportsNeitherFlag) {
    Launch();
    // Opening by name hands over no flags, and both are then reported as "False". The remote
    // settings are empty here, so the overlay opens this way without the custom UI setting.
    ASSERT_NE(Nav::Overlay()->Open("IDFAAuthorizationOverlay"), nullptr);
    RunFor(0.5);
    TapOn(std::string(kConsent) + "/IdfaLater");
    RunFor(0.5);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].parameters["AtStart"], "False");
    EXPECT_EQ(Reports()[0].parameters["IsInitial"], "False");
}

TEST_F(CommonOverlaysTest, AllowAsksThePlatformAndTheOverlayWaitsForItsAnswer) {
    Launch(kCustomUi);
    BrixGmIDFAController::TriggerRequestAuthorization(true, true);
    RunFor(0.5);
    TapOn(std::string(kConsent) + "/IdfaAllow");
    RunFor(0.5);
    // Allow only puts the question to the platform. The overlay stays up with both buttons
    // disabled, so no second decision can be made while the answer is pending.
    EXPECT_TRUE(Shown(kConsent));
    EXPECT_FALSE(Get<Engine::Ui::Button>(std::string(kConsent) + "/IdfaAllow").Interactable());
    EXPECT_FALSE(Get<Engine::Ui::Button>(std::string(kConsent) + "/IdfaLater").Interactable());
    EXPECT_EQ(Engine::Settings::GetInt("idfaAuthorizationRequested"), 1);
    // The report goes out with the tap and does not wait for the platform's answer.
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].parameters["Result"], "Allow");
    // The pulse has stopped and left the glow at full alpha.
    EXPECT_FLOAT_EQ(Get<Engine::Ui::Image>(std::string(kConsent) + "/IdfaGlow").Color().a, 1.0f);

    // The platform's answer closes it, whatever it is.
    BrixGmIDFAController::AuthorizationStatusChanged.Invoke(
        BrixelGM::Models::IDFAAuthorizationStatus::Denied);
    RunFor(0.5);
    EXPECT_FALSE(Shown(kConsent));
}

TEST_F(CommonOverlaysTest, ARequestDuringALoadingOverlayOpensTheConsentOverlayRightAfterIt) {
    Launch(kCustomUi);
    ASSERT_NE(Nav::Overlay()->Open("LoadingOverlay"), nullptr);
    RunFor(0.5);
    BrixGmIDFAController::TriggerRequestAuthorization(true, true);
    BrixGmIDFAController::TriggerRequestAuthorization(true, false);  // one overlay still
    RunFor(0.5);
    // An active overlay is not pushed aside: the request waits until the loading overlay has
    // closed.
    EXPECT_FALSE(Shown(kConsent));
    EXPECT_TRUE(Shown("OverlayManager/Overlays/LoadingOverlay"));

    Nav::Overlay()->Close();
    RunFor(0.6);
    EXPECT_FALSE(Shown("OverlayManager/Overlays/LoadingOverlay"));
    ASSERT_TRUE(Shown(kConsent));
    EXPECT_EQ(Nav::Overlay()->ActiveOverlayView()->ContentType, "IDFAAuthorizationOverlay");
    // Showings are counted, not requests: two requests led to one showing, so the count is 1.
    EXPECT_EQ(Engine::Settings::GetInt("attOverlayTotalShowCountKey"), 1);
    TapOn(std::string(kConsent) + "/IdfaLater");
    RunFor(0.5);
    ASSERT_EQ(Reports().size(), 1u);
    // The first request passed true for this flag and the second false, so the report carries the
    // flags of the latest request.
    EXPECT_EQ(Reports()[0].parameters["IsInitial"], "False");
}

TEST_F(CommonOverlaysTest, ATooOldClientQueuesTheUpdatePopupWhoseOkOpensTheStore) {
    // Set before Launch, so that 1.2 is already in place when the handshake answer brings the
    // minimum 1.3.
    platform->SetApplicationVersion("1.2");
    Launch("{}", R"({"minClientVersion":1.3,"appStoreId":"123456"})");
    RunFor(0.5);
    auto* popups = Nav::Popup();
    ASSERT_NE(popups->ActivePopupView(), nullptr);
    EXPECT_EQ(popups->ActivePopupView()->ContentType, "UpdateRequiredPopup");
    EXPECT_TRUE(Shown("PopupManager/Popups/Backdrop"));

    TapOn("PopupManager/Popups/UpdateRequiredPopup/UpdateOkButton");
    RunFor(0.5);
    ASSERT_EQ(platform->OpenedUrls().size(), 1u);
    EXPECT_NE(platform->OpenedUrls()[0].find("123456"), std::string::npos);
    // The popup stays open after its button has been used, so opening the store does not let an
    // outdated client go on.
    EXPECT_TRUE(Shown("PopupManager/Popups/UpdateRequiredPopup"));
}

TEST_F(CommonOverlaysTest, ACurrentClientGetsNoUpdatePopup) {
    // Equal to the minimum: 1.3 against 1.3 is accepted, so the bound is inclusive.
    platform->SetApplicationVersion("1.3");
    Launch("{}", R"({"minClientVersion":1.3})");
    RunFor(0.5);
    EXPECT_EQ(Nav::Popup()->ActivePopupView(), nullptr);
    EXPECT_FALSE(Shown("PopupManager/Popups/UpdateRequiredPopup"));
}

// Uses the plain screens fixture, since the overlay needs the connection controller but no backend
// client.
class NoInternetOverlayTest : public ScreensTestSupport::ScreensFixture {};

TEST_F(NoInternetOverlayTest, TheOverlayClosesWhenTheConnectionReturns) {
    BrixelUtils::InternetConnectionController::Initialize();
    LoadScreens();
    ASSERT_NE(Nav::Overlay()->Open("NoInternetOverlay"), nullptr);
    RunFor(0.5);
    // Being connected is not enough to close the overlay: it was opened with no loss of connection
    // and stays. Only the return after a loss closes it.
    EXPECT_TRUE(Shown("OverlayManager/Overlays/NoInternetOverlay"));

    platform->SetInternetReachability(Engine::NetworkReachability::NotReachable);
    RunFor(1.5);
    EXPECT_FALSE(BrixelUtils::InternetConnectionController::HasConnection());
    EXPECT_TRUE(Shown("OverlayManager/Overlays/NoInternetOverlay"));

    platform->SetInternetReachability(Engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    RunFor(1.5);
    // A carrier network counts as a connection too, and the overlay closes without any tap.
    EXPECT_FALSE(Shown("OverlayManager/Overlays/NoInternetOverlay"));
    EXPECT_EQ(Nav::Overlay()->ActiveOverlayView(), nullptr);

    // Closed, it no longer follows the connection.
    platform->SetInternetReachability(Engine::NetworkReachability::NotReachable);
    // The connection is lost and restored once more with the overlay closed, to bring out a
    // handler that is still subscribed.
    RunFor(1.5);
    platform->SetInternetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    RunFor(1.5);
    // Such a handler would ask for a close with no active overlay, and this error line would be
    // its trace.
    EXPECT_FALSE(logs.Contains(Engine::LogChannel::Error, "ActiveView is NULL!"));
}

}  // namespace
