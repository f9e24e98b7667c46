/*
 * Turns two backend events into navigation requests. Initialize subscribes the handlers; an update
 * request goes straight to the popup manager, while a consent request stores its flags and opens
 * the overlay at once only if no other overlay is active. Otherwise OverlayOnClosed is hooked to
 * the overlay manager's Closed event and opens it later, from the same static flags.
 */
#include "screens/common/CommonUiController.h"

#include <memory>

#include "backend/controller/BrixGmControllerBase.h"
#include "backend/idfa/BrixGmIDFAController.h"
#include "engine/core/StaticState.h"
#include "navigation/CommonContentTypes.h"
#include "navigation/Nav.h"
#include "navigation/OverlayManager.h"
#include "navigation/PopupManager.h"
#include "screens/common/IDFAAuthorizationOverlayParams.h"

namespace Game::BrixelTemplates::UI::Common::Scripts {

using BrixelNavigation::CommonContentTypes;
using BrixelNavigation::Nav;

bool CommonUiController::_openedAtStart = false;
bool CommonUiController::_isInitial = false;
bool CommonUiController::_isInitialized = false;
bool CommonUiController::_waitingForOverlay = false;

// A friend struct, because the flags are private and the reset lambda below could not reach them
// itself.
struct CommonUiControllerReset {
    static void Reset() {
        CommonUiController::_openedAtStart = false;
        CommonUiController::_isInitial = false;
        CommonUiController::_isInitialized = false;
        CommonUiController::_waitingForOverlay = false;
    }
};

namespace {

const bool kCommonUiControllerReset =
    Engine::StaticState::RegisterReset([] { CommonUiControllerReset::Reset(); });

// Named handlers, so that the same ones can be taken out again.
const Engine::Delegate<> kOnUpdateRequired(&CommonUiController::OnUpdateRequired);
const Engine::Delegate<bool, bool> kOnConsentRequested(
    &CommonUiController::OnIDFACustomUiAuthorizationInitiated);
const Engine::Delegate<std::string> kOnOverlayClosed(&CommonUiController::OverlayOnClosed);

}  // namespace

void CommonUiController::Initialize() {
    if (_isInitialized) {
        return;
    }
    _isInitialized = true;
    BrixelGM::BrixGmControllerBase::UpdateRequired.Add(kOnUpdateRequired);
    BrixelGM::BrixGmIDFAController::IDFACustomUiAuthorizationInitiated.Add(kOnConsentRequested);
}

void CommonUiController::OnUpdateRequired() {
    if (BrixelNavigation::PopupManager* popups = Nav::Popup()) {
        popups->Register(CommonContentTypes::UpdateRequiredPopup,
                         BrixelNavigation::Models::NavigationType::Stack);
    }
}

void CommonUiController::OnIDFACustomUiAuthorizationInitiated(bool openedAtStart, bool isInitial) {
    // Stored before the checks, so a waiting request opens with the newest flags: (true, false)
    // followed by (false, true) opens one overlay with (false, true).
    _openedAtStart = openedAtStart;
    _isInitial = isInitial;
    BrixelNavigation::OverlayManager* overlays = Nav::Overlay();
    // Without an overlay manager nothing is opened or queued; only the flags are kept.
    if (overlays == nullptr) {
        return;
    }
    if (overlays->ActiveOverlayView() == nullptr) {
        OpenConsentOverlay();
        return;
    }
    // A second request while waiting only updates the flags: one overlay opens.
    if (!_waitingForOverlay) {
        _waitingForOverlay = true;
        overlays->Closed.Add(kOnOverlayClosed);
    }
}

void CommonUiController::OverlayOnClosed(std::string /*contentType*/) {
    // Cleared and unsubscribed before opening, so the consent overlay's own closing does not open
    // it again and a later request can wait anew.
    _waitingForOverlay = false;
    if (BrixelNavigation::OverlayManager* overlays = Nav::Overlay()) {
        overlays->Closed.Remove(kOnOverlayClosed);
    }
    OpenConsentOverlay();
}

void CommonUiController::OpenConsentOverlay() {
    if (BrixelNavigation::OverlayManager* overlays = Nav::Overlay()) {
        // The last three arguments are ignoreCloseButton, showBackgroundImage and
        // animationEnabled.
        overlays->Open(std::make_shared<IDFAAuthorizationOverlayParams>(
            _openedAtStart, _isInitial, CommonContentTypes::IDFAAuthorizationOverlay, false, true,
            true));
    }
}

}  // namespace Game::BrixelTemplates::UI::Common::Scripts
