/*
 * Finds the popup, panel and overlay managers in the current scene, keeps them in static handles
 * and handles the back key through them. An accessor searches the scene only while its handle is
 * empty, and it can return null, so callers have to check. The registered reset clears the handles
 * together with the time of the last quit press.
 */
#include "navigation/Nav.h"

#include "engine/clock/UtcClock.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticState.h"
#include "engine/runtime/Runtime.h"
#include "engine/platform/Platform.h"
#include "navigation/CommonContentTypes.h"
#include "navigation/OverlayManager.h"
#include "navigation/PanelManager.h"
#include "navigation/PopupManager.h"

namespace BrixelNavigation {

// The minimum value makes the first press look far older than the quit window, so it cannot quit
// by itself.
Engine::DateTime Nav::_lastQuitRequested = Engine::DateTime::MinValue();
Engine::Handle<::BrixelNavigation::PopupManager> Nav::_popup;
Engine::Handle<::BrixelNavigation::PanelManager> Nav::_panel;
Engine::Handle<::BrixelNavigation::OverlayManager> Nav::_overlay;
const bool Nav::_resetRegistered = Engine::StaticState::RegisterReset([] {
    _lastQuitRequested = Engine::DateTime::MinValue();
    _popup.Reset();
    _panel.Reset();
    _overlay.Reset();
});

namespace {

template <class T>
T* Cached(Engine::Handle<T>& cache) {
    if (!cache) {
        // Without a current runtime the cache stays empty, and the next call searches again.
        Engine::Runtime* runtime = Engine::Runtime::TryCurrent();
        cache = runtime != nullptr ? runtime->GetScene().FindObjectOfType<T>() : nullptr;
    }
    return cache.Get();
}

}  // namespace

PopupManager* Nav::Popup() {
    return Cached(_popup);
}

PanelManager* Nav::Panel() {
    return Cached(_panel);
}

OverlayManager* Nav::Overlay() {
    return Cached(_overlay);
}

void Nav::HandleEscapeButton() {
    if (::BrixelNavigation::PopupManager* popups = Popup()) {
        if (PopupView* popup = popups->ActivePopupView(); popup && popup->CloseButton) {
            popups->Close();
        }
    }
    ::BrixelNavigation::PanelManager* panels = Panel();
    PanelView* panel = panels != nullptr ? panels->ActivePanelView() : nullptr;
    if (panel == nullptr) {
        return;
    }
    if (panel->ContentType != CommonContentTypes::MainMenuPanel) {
        panels->ChangePanel(CommonContentTypes::MainMenuPanel);
        return;
    }
    // Presses 600 ms apart quit; presses exactly 1000 ms apart do not, and the later one then
    // starts a new window.
    const Engine::DateTime now = Engine::UtcClock::Now();
    const double elapsed = static_cast<double>(now.TicksSince(_lastQuitRequested)) /
                           static_cast<double>(Engine::DateTime::TicksPerMillisecond);
    // A clock set back must not turn a single press into a quit.
    if (elapsed >= 0.0 && elapsed < QuitPressWindowMilliseconds) {
        Engine::Platform::Current().Quit();
        return;
    }
    _lastQuitRequested = now;
}

}  // namespace BrixelNavigation
