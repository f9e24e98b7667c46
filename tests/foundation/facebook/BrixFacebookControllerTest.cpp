/*
 * Checks the Facebook bridge against a fake SDK that writes each call as a line of text, so one
 * comparison covers content, number and order. A test installs the fake, initializes the
 * controller, and decides when and how the SDK's initialisation finishes. Activation then depends
 * on that result and on the tracking consent, and reports made earlier wait for it. EndLaunch
 * followed by another launch shows what is remembered through the stored settings.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/StaticState.h"
#include "engine/loop/Time.h"
#include "engine/settings/DataDirectory.h"
#include "engine/settings/Settings.h"
#include "foundation/consent/TrackingConsent.h"
#include "foundation/facebook/BrixFacebookController.h"
#include "support/EngineFixture.h"

namespace {

using BrixelFacebook::BrixFacebookController;
using BrixelFacebook::IAppEventsSdk;
using BrixelUtils::TrackingConsent;
using BrixelUtils::TrackingConsentStatus;
using Engine::LogChannel;
using Calls = std::vector<std::string>;

// Records every SDK call in order; initialisation completes when the test says so.
class RecordingSdk : public IAppEventsSdk {
public:
    // Holds the list by reference, so the list must outlive this object.
    explicit RecordingSdk(Calls& calls) : _calls(calls) {}

    bool IsInitialized() const override { return initialized; }
    void Init(InitCompleteCallback onInitComplete,
              VisibilityCallback onVisibilityChanged) override {
        // Only stores the callbacks; nothing completes until FinishInit is called.
        _calls.push_back("Init");
        _onInitComplete = std::move(onInitComplete);
        // The parameter hides the member of the same name, so this-> is needed to reach the
        // member.
        this->onVisibilityChanged = std::move(onVisibilityChanged);
    }
    void SetAdvertiserTrackingEnabled(bool enabled) override {
        _calls.push_back(fmt::format("AdvertiserTracking {}", enabled));
    }
    void ActivateApp() override { _calls.push_back("ActivateApp"); }
    void LogAppEvent(std::string_view eventName, std::optional<float> valueToSum,
                     const Engine::Json& parameters) override {
        // A missing value is written as -1 and null parameters as "null", giving "FB_FirstOpen -1
        // null". A value of 2.5 with a Count of 1 gives "Before 2.5 {"Count":1}".
        _calls.push_back(fmt::format("{} {} {}", eventName, valueToSum ? *valueToSum : -1.0f,
                                     parameters.dump()));
    }

    // Call it only after Init, which supplies the callback. The flag is set first so that code run
    // by the callback already reads the outcome from IsInitialized.
    void FinishInit(bool succeeded) {
        initialized = succeeded;
        _onInitComplete();
    }

    bool initialized = false;
    VisibilityCallback onVisibilityChanged;

private:
    Calls& _calls;
    InitCompleteCallback _onInitComplete;
};

// Always asks for authorization and keeps the status it was built with. An answer given later
// reaches the bridge only through TrackingConsent::StatusChanged.
class FakeConsent : public BrixelUtils::ITrackingConsent {
public:
    explicit FakeConsent(TrackingConsentStatus status) : _status(status) {}
    bool IsAuthorizationNeeded() override { return true; }
    TrackingConsentStatus Status() const override { return _status; }

private:
    TrackingConsentStatus _status;
};

class FacebookBridgeTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override { BrixelLog::BrixLog::IsDebugModeOn = true; }

    // Starts the bridge of one launch; the SDK's initialisation is still pending.
    RecordingSdk& StartLaunch() {
        // Emptied first so that the list holds the calls of this launch alone.
        calls.clear();
        auto fake = std::make_unique<RecordingSdk>(calls);
        // The reference is taken before ownership moves into the controller, and is usable only as
        // long as the controller keeps this SDK.
        RecordingSdk& sdk = *fake;
        BrixFacebookController::SetSdk(std::move(fake));
        BrixFacebookController::Initialize();
        return sdk;
    }
    RecordingSdk& Launch() {
        RecordingSdk& sdk = StartLaunch();
        sdk.FinishInit(true);
        return sdk;
    }
    // The process ends; the next launch finds only what was stored on the device.
    void EndLaunch() {
        Relaunch();
        // SetUp runs once per test and not once per launch, so the switch is set again here.
        BrixelLog::BrixLog::IsDebugModeOn = true;
    }

    Calls calls;
};

// The recorded form of an event with neither a value nor parameters.
const std::string kFirstOpen = "FB_FirstOpen -1 null";
const std::string kFirstLevel = "FB_FirstLevelCompleted -1 null";

TEST_F(FacebookBridgeTest, FirstOpenIsSentAfterActivationOnTheFirstLaunchOnly) {
    Launch();
    EXPECT_EQ(calls, (Calls{"Init", "AdvertiserTracking true", "ActivateApp", kFirstOpen}));
    // The default of -1 tells a stored 0 apart from a setting that was never written.
    EXPECT_EQ(Engine::Settings::GetInt("gmFbIsFirstTime", -1), 0);
    EXPECT_TRUE(logs.Contains(LogChannel::Warning,
                              "[DEBUG] [BrixFacebookController] [Initialize]: Initializing "
                              "Facebook SDK"));
    EXPECT_TRUE(logs.Contains(LogChannel::Warning,
                              "[BrixFacebookController] : Facebook initialize result: True"));
    EXPECT_TRUE(logs.Contains(LogChannel::Info, "[BrixFacebookController] : Facebook activated"));
    EXPECT_TRUE(logs.Contains(LogChannel::Warning,
                              "[BrixFacebookController] [Report]: FB_FirstOpen logged"));

    EndLaunch();
    Launch();
    EXPECT_EQ(calls, (Calls{"Init", "AdvertiserTracking true", "ActivateApp"}));
}

TEST_F(FacebookBridgeTest, AnSdkThatIsAlreadyInitializedActivatesAtOnce) {
    calls.clear();
    auto fake = std::make_unique<RecordingSdk>(calls);
    // Set before the fake is handed over, so Initialize finds it ready: the calls hold no "Init",
    // and activation needs no callback.
    fake->initialized = true;
    BrixFacebookController::SetSdk(std::move(fake));
    BrixFacebookController::Initialize();
    EXPECT_EQ(calls, (Calls{"AdvertiserTracking true", "ActivateApp", kFirstOpen}));
    EXPECT_TRUE(logs.Contains(LogChannel::Warning, "Facebook SDK is already INITIALIZED!"));
}

TEST_F(FacebookBridgeTest, FirstLevelCompletedIsSentOncePerInstallation) {
    Launch();
    BrixFacebookController::ReportFirstLevelCompleted();
    // The repeat within one launch is dropped, and so is the one after the relaunch below, where
    // the stored 1 is all that is left to go by.
    BrixFacebookController::ReportFirstLevelCompleted();
    EXPECT_EQ(calls,
              (Calls{"Init", "AdvertiserTracking true", "ActivateApp", kFirstOpen, kFirstLevel}));
    EXPECT_EQ(Engine::Settings::GetInt("facebookFirstLevelCompleted"), 1);

    EndLaunch();
    Launch();
    BrixFacebookController::ReportFirstLevelCompleted();
    EXPECT_EQ(calls, (Calls{"Init", "AdvertiserTracking true", "ActivateApp"}));
}

TEST_F(FacebookBridgeTest, ReportsArriveInTheOrderMadeAcrossActivation) {
    int activations = 0;
    BrixFacebookController::Activated.Add([&] { ++activations; });
    RecordingSdk& sdk = StartLaunch();
    // Initialisation is still pending, so this report is held back and the SDK has seen only
    // "Init". On activation it goes out after the first-open event and before "After".
    BrixFacebookController::Report("Before", 2.5f, {{"Count", 1}});
    EXPECT_EQ(calls, (Calls{"Init"}));

    sdk.FinishInit(true);
    BrixFacebookController::Report("After", std::nullopt, {{"Result", "Allow"}});
    EXPECT_EQ(calls, (Calls{"Init", "AdvertiserTracking true", "ActivateApp", kFirstOpen,
                            "Before 2.5 {\"Count\":1}", "After -1 {\"Result\":\"Allow\"}"}));
    EXPECT_EQ(activations, 1);

    bool ranAtOnce = false;
    // Once the bridge is active, the action runs inside the call itself, without a frame in
    // between.
    BrixFacebookController::DoAfterActivated([&] { ranAtOnce = true; });
    EXPECT_TRUE(ranAtOnce);
}

TEST_F(FacebookBridgeTest, UndeterminedConsentHoldsActivationUntilTheAnswer) {
    struct Case {
        TrackingConsentStatus answer;
        std::string tracking;
    };
    for (const Case& c : {Case{TrackingConsentStatus::Authorized, "AdvertiserTracking true"},
                          Case{TrackingConsentStatus::Denied, "AdvertiserTracking false"}}) {
        SCOPED_TRACE(c.tracking);
        // Each answer needs its own launch with wiped settings, since the first case stores that
        // the first open was sent and the second expects that event again. Clearing the logs keeps
        // lines of the first case from satisfying the checks of the second.
        EndLaunch();
        Engine::Settings::DeleteAll();  // a fresh installation
        logs.Clear();
        TrackingConsent::SetSource(
            std::make_unique<FakeConsent>(TrackingConsentStatus::NotDetermined));
        // Initialisation succeeds here, yet neither activation nor the early report reaches the
        // SDK while consent is open.
        Launch();
        BrixFacebookController::Report("Early", std::nullopt, Engine::Json());
        EXPECT_EQ(calls, (Calls{"Init"}));
        EXPECT_TRUE(logs.Contains(LogChannel::Warning,
                                  "[BrixFacebookController] : Wait for authorization!"));

        // The fake source still says NotDetermined, so the tracking flag has to come from the
        // status passed with the event. The repeat must not activate again or send anything twice.
        TrackingConsent::StatusChanged.Invoke(c.answer);
        TrackingConsent::StatusChanged.Invoke(c.answer);  // handled once
        EXPECT_EQ(calls, (Calls{"Init", c.tracking, "ActivateApp", kFirstOpen, "Early -1 null"}));
        EXPECT_TRUE(logs.Contains(
            LogChannel::Warning,
            "FacebookAdvertiserTrackingEnabled: " +
                std::string(c.answer == TrackingConsentStatus::Authorized ? "True" : "False")));
    }
}

// A denial given earlier does not block activation; it only turns the SDK's advertiser tracking
// off.
TEST_F(FacebookBridgeTest, AnsweredConsentActivatesAtOnceWithTrackingAsAnswered) {
    TrackingConsent::SetSource(std::make_unique<FakeConsent>(TrackingConsentStatus::Denied));
    Launch();
    EXPECT_EQ(calls, (Calls{"Init", "AdvertiserTracking false", "ActivateApp", kFirstOpen}));
    EXPECT_TRUE(logs.Contains(LogChannel::Warning,
                              "[BrixFacebookController] : AdvertiserTrackingEnabled: False"));
}

TEST_F(FacebookBridgeTest, FailedInitializationSendsNothing) {
    RecordingSdk& sdk = StartLaunch();
    sdk.FinishInit(false);
    // After a failed initialisation this report never reaches the SDK, and neither do the
    // activation and the first-open event.
    BrixFacebookController::Report("Later", std::nullopt, Engine::Json());
    EXPECT_EQ(calls, (Calls{"Init"}));
    EXPECT_TRUE(logs.Contains(LogChannel::Warning, "Facebook initialize result: False"));
    EXPECT_TRUE(logs.Contains(LogChannel::Error,
                              "[BrixFacebookController] : Failed to Initialize the Facebook SDK"));
}

TEST_F(FacebookBridgeTest, TheGameStandsStillWhileHidden) {
    RecordingSdk& sdk = StartLaunch();
    // The callback given to Init works while initialisation is still pending: hidden sets the time
    // scale to 0, visible sets it back to 1.
    sdk.onVisibilityChanged(false);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    sdk.onVisibilityChanged(true);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
}

}  // namespace
