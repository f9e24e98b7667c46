/*
 * Declares an all-static controller whose state lives in three places: persistent settings behind
 * the getter and setter pairs, remote settings created by Initialize, and one pending
 * continuation. TryToInitiateAuthorization stores that continuation and ExecuteCallback consumes
 * it.
 */
#pragma once

#include <functional>
#include <memory>

#include "backend/models/IDFAAuthorizationStatus.h"
#include "backend/remote_settings/RemoteVariable.h"
#include "engine/events/Event.h"
#include "foundation/log/BrixLog.h"

namespace BrixelGM {

// The advertising-tracking consent request. It exists on iOS only; on every
// other platform it is never needed and an attempt only runs the caller's
// continuation.
class BrixGmIDFAController {
public:
    using Status = Models::IDFAAuthorizationStatus;

    static Engine::Event<Status> AuthorizationStatusChanged;
    // Carries atStart and isInitial, in that order, as given to TriggerRequestAuthorization.
    static Engine::Event<bool, bool> IDFACustomUiAuthorizationInitiated;
    static Engine::Event<bool, bool, int> IDFANativeUiAuthorizationInitiated;
    // These names are the keys in the persistent settings; renaming one makes values already
    // stored on devices read as unset.
    static constexpr const char* _idfaAuthorizationRequestedKey = "idfaAuthorizationRequested";
    static constexpr const char* _idfaAuthorizationTotalTryCountKey =
        "idfaAuthorizationTotalTryCount";
    static constexpr const char* _idfaAuthorizationInGameInitialShownKey =
        "idfaAuthorizationInGameInitialShown";
    // The four remote settings are null before Initialize and again after a reset, so test a
    // pointer before reading through it.
    static std::unique_ptr<RemoteSettings::RemoteInt> _idfaAuthorizationInterval;
    static std::unique_ptr<RemoteSettings::RemoteInt> _idfaAuthorizationInitialThreshold;
    static std::unique_ptr<RemoteSettings::RemoteBool> _idfaAuthorizationEnabled;
    static std::unique_ptr<RemoteSettings::RemoteBool> _idfaAuthorizationWithCustomUi;
    static Status IDFAAuthorizationStatus;
    static BrixelLog::BrixLog _log;

    static bool IDFAAuthorizationRequested();
    static void SetIDFAAuthorizationRequested(bool value);
    static bool IDFAAuthorizationInGameInitialShown();
    static void SetIDFAAuthorizationInGameInitialShown(bool value);
    static int IDFAAuthorizationTotalTryCount();
    static void SetIDFAAuthorizationTotalTryCount(int value);

    // Once, after the first scene has loaded.
    static void Initialize();
    // The callback may be empty; otherwise it runs exactly once, unless a reset or another attempt
    // replaces it first.
    static void TryToInitiateAuthorization(bool overrideInterval, bool atStart,
                                           std::function<void()> callback);
    static void TriggerRequestAuthorization(bool atStart, bool isInitial);
    static void RequestAuthorization(bool atStart, bool isInitial);
    static void ExecuteCallback();
    static bool IsAuthorizationNeeded();

private:
    friend struct BrixGmIDFAControllerReset;
    // Holds one continuation at most; null means that no attempt is waiting.
    static std::function<void()> _callback;
};

}  // namespace BrixelGM
