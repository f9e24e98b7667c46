#pragma once

#include <string>

namespace Game::BrixelTemplates::UI::Common::Scripts {

// Opens the common screens that the backend asks for: the update-required
// popup and the tracking-consent overlay. The composition root runs
// Initialize before the first scene loads.
class CommonUiController {
public:
    // Subscribes to the backend's requests; once per launch.
    static void Initialize();

    static void OnUpdateRequired();
    static void OnIDFACustomUiAuthorizationInitiated(bool openedAtStart, bool isInitial);
    static void OverlayOnClosed(std::string contentType);

private:
    friend struct CommonUiControllerReset;

    static void OpenConsentOverlay();

    static bool _openedAtStart;
    static bool _isInitial;
    static bool _isInitialized;
    // Whether OverlayOnClosed waits for an overlay to close.
    static bool _waitingForOverlay;
};

}  // namespace Game::BrixelTemplates::UI::Common::Scripts
