/*
 * Checks the tracking authorization flow on a platform other than iOS, where no system prompt
 * exists. Initialize() comes before any request, and the persistent settings decide whether a
 * request is made at all. Results leave the controller through a callback, through its status and
 * through the consent bridge in BrixelUtils.
 */
#include <gtest/gtest.h>

#include "backend/idfa/BrixGmIDFAController.h"
#include "backend/remote_settings/BrixGmRemoteSettings.h"
#include "backend/support/BackendFixture.h"
#include "engine/settings/Settings.h"
#include "foundation/consent/TrackingConsent.h"

namespace {

using BrixelGM::BrixGmIDFAController;

class IDFATest : public BackendTestSupport::BackendFixture {};

// The callback runs before the call returns and is used up by that, so the later ExecuteCallback()
// finds nothing to run.
TEST_F(IDFATest, OffIosTheAttemptOnlyRunsTheCallbackOnce) {
    BrixGmIDFAController::Initialize();
    int calls = 0;
    BrixGmIDFAController::TryToInitiateAuthorization(true, true, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    BrixGmIDFAController::ExecuteCallback();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(
        logs.Contains(Engine::LogChannel::Warning,
                      "[BrixGmIDFAController] : Request Authorization is ONLY avaliable in iOS"));
    EXPECT_EQ(BrixGmIDFAController::IDFAAuthorizationStatus,
              BrixelGM::Models::IDFAAuthorizationStatus::NotNecessary);
}

TEST_F(IDFATest, RequestIsMadeOncePerInstallationAndOnlyWhenEnabled) {
    BrixGmIDFAController::Initialize();
    BrixGmIDFAController::RequestAuthorization(true, true);
    EXPECT_EQ(Engine::Settings::GetInt("idfaAuthorizationRequested", -1), 1);
    // With the log emptied, the missing warning shows that the second call stopped at the stored
    // flag, before it reached the platform check.
    logs.Clear();
    BrixGmIDFAController::RequestAuthorization(true, true);
    EXPECT_FALSE(logs.Contains(Engine::LogChannel::Warning, "ONLY avaliable"));
}

TEST_F(IDFATest, RemoteSwitchOffSuppressesTheRequest) {
    // Has to be stored before InitializeInOfflineMode(), which takes its values from the stored
    // settings.
    Engine::Settings::SetString("settings", R"({"idfaAuthorizationEnabled":false})");
    BrixelGM::BrixGm::RemoteSettings();
    BrixGmIDFAController::Initialize();
    auto& provider = static_cast<BrixelGM::RemoteSettings::BrixGmRemoteSettings&>(
        BrixelGM::BrixGm::RemoteSettings());
    provider.InitializeInOfflineMode();
    BrixGmIDFAController::RequestAuthorization(true, true);
    // A suppressed request leaves no mark, so it does not count as the one request per
    // installation.
    EXPECT_FALSE(Engine::Settings::HasKey("idfaAuthorizationRequested"));
}

}  // namespace

namespace {

TEST_F(IDFATest, TheConsentControllerIsTheBridgesConsentSource) {
    BrixGmIDFAController::Initialize();
    auto& source = BrixelUtils::TrackingConsent::Source();
    EXPECT_FALSE(source.IsAuthorizationNeeded());
    EXPECT_EQ(source.Status(), BrixelUtils::TrackingConsentStatus::NotNecessary);

    std::vector<BrixelUtils::TrackingConsentStatus> forwarded;
    BrixelUtils::TrackingConsent::StatusChanged.Add(
        [&](BrixelUtils::TrackingConsentStatus status) { forwarded.push_back(status); });
    // Raising the controller's own event takes the place of a user's answer. The bridge must pass
    // it on once, translated from the Models enum to the one in BrixelUtils.
    BrixGmIDFAController::AuthorizationStatusChanged.Invoke(
        BrixelGM::Models::IDFAAuthorizationStatus::Denied);
    EXPECT_EQ(forwarded, (std::vector{BrixelUtils::TrackingConsentStatus::Denied}));
}

}  // namespace
